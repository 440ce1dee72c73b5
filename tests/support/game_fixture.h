#pragma once
// The whole game, headless, on the simulated clock: the same wiring as the program
// (preferences in a real SQLite file of a fresh data folder, layouts from assets/),
// advanced by hand in frames of 1/60 s.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <sstream>

#include "app/automation/game_hooks.h"
#include "app/automation/script_runner.h"
#include "app/game_app.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "board/model/rules.h"
#include "persistence/game_data_manager.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/prefs/sqlite_preferences.h"
#include "platform/runtime.h"
#include "platform/services/fake_ad_network.h"
#include "platform/services/fake_social_login.h"
#include "support/child_process.h"

namespace testing_support {

class GameTest : public ::testing::Test {
 protected:
  TempDir dir;
  // The ad network of every launch: nothing is ever ready unless a test says so.
  std::shared_ptr<platform::FakeAdNetwork> ads = [] {
    auto fake = std::make_shared<platform::FakeAdNetwork>();
    fake->setReadyAfterLoad(false);
    return fake;
  }();
  // The social login of every launch: initialises, and logs in only when a test says so.
  std::shared_ptr<platform::FakeSocialLogin> social = std::make_shared<platform::FakeSocialLogin>();
  // Lets a test change the settings of the next launches (a profile server address, ...).
  std::function<void(platform::Settings&)> configure;
  // The pixels of the screen the canvas is letterboxed into, for the next launches.
  int screenWidth = 1080, screenHeight = 1920;
  std::unique_ptr<app::GameApp> game;

  void SetUp() override { launch(); }
  ~GameTest() override {
    game.reset();
    platform::SetAdNetworkClientOverride(nullptr);
    platform::SetSocialLoginClientOverride(nullptr);
  }

  // Starts the game (again) on the same data folder, as a player restarting the program.
  void launch(uint64_t seed = 7) {
    game.reset();
    platform::SetAdNetworkClientOverride(ads);
    social->setInitialized(false);
    platform::SetSocialLoginClientOverride(social);
    app::GameApp::Options options;
    options.headless = true;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    options.settings.dataDir = dir.path() + "/data";
    options.settings.seed = seed;
    // No test reaches a profile server unless it starts one: port 1 refuses at once.
    options.settings.profileServer = "http://127.0.0.1:1";
    options.settings.promotionMediaBase = "http://127.0.0.1:1/promotion/";
    options.settings.catalogueUrl = "http://127.0.0.1:1/promotion/V2/GameAndroid.xml";
    // The texts tests read are English whatever the machine's locale.
    options.settings.language = "en";
    if (configure) configure(options.settings);
    game = std::make_unique<app::GameApp>(options);
    frames(1);
  }

  // Starts the game again as after a sudden kill: the data folder comes back as it stood
  // after the last frame's commit had been written by the store's writer thread (a kill
  // within the writer's moment after the frame could still lose that one frame), and nothing
  // the game saves on its way out is kept. (The store's shared-memory index is left behind;
  // the database rebuilds it from its log.)
  void launchAfterKill(uint64_t seed = 7) {
    namespace fs = std::filesystem;
    if (auto* store = dynamic_cast<platform::SqlitePreferences*>(&runtime().prefs())) store->waitForWriter();
    const fs::path data = dir.path() + "/data", copy = dir.path() + "/killed";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
      const fs::path target = copy / fs::relative(entry.path(), data);
      if (entry.is_directory()) fs::create_directories(target);
      else if (!entry.path().string().ends_with("-shm")) fs::copy_file(entry.path(), target);
    }
    game.reset();
    fs::remove_all(data);
    fs::rename(copy, data);
    launch(seed);
  }

  // Opens the first screen of a run, as the program does after start-up.
  void startMenu() {
    game->start();
    frames(1);
  }
  platform::Runtime& runtime() { return game->runtime(); }
  app::GameHooks& hooks() { return game->hooks(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->runtime().step(1.0f / 60);
  }
  void seconds(float s) { frames(int(s * 60 + 0.5f)); }

  // Sets the mode and opens a screen as the runner's "mode" and "spawn" do.
  void open(const std::string& mode, const std::string& screen) {
    std::string error;
    ASSERT_TRUE(hooks().setMode(mode, error)) << error;
    ASSERT_TRUE(hooks().spawnScreen(screen, error)) << error;
    frames(1);
  }
  // Runs script lines through the automation runner in this process; returns what they
  // printed. A failing line fails the test.
  std::string run(const std::string& script) {
    std::ostringstream out, err;
    app::ScriptRunner runner(game->runtime(), game->hooks(), nullptr, out, err);
    std::istringstream in(script);
    EXPECT_EQ(runner.run(in), 0) << err.str();
    return out.str();
  }
  // Places `moves` pieces, each the first tray piece that fits at the first cell that
  // takes it (row-major), as a plain automatic player would, dragged there through the
  // runner. False when none fitted.
  bool placeAnywhere(int moves = 1) {
    for (int m = 0; m < moves; ++m) {
      auto* play = board::GamePlay::instance;
      if (!play || play->IsGameOvers) return false;
      const board::model::Game& game = play->game();
      const auto move = board::model::FirstFit(game.grid(), game.shapes(), game.tray());
      if (!move) return false;
      const int before = play->TotalMoves;
      run("drag " + std::to_string(move->slot) + " " + std::to_string(move->at.row) + " " +
          std::to_string(move->at.column) + "\n");
      if (!board::GamePlay::instance || board::GamePlay::instance->TotalMoves <= before) return false;
    }
    seconds(0.5f);
    return true;
  }
  // Asks the menu's way back into a mode ("classes", "plus", ...): its saved game resumes,
  // or a new game starts.
  void resume(const std::string& token) {
    game->runtime().prefs().setString("KeyGotoMode", token);
    persistence::GameDataManager::instance->CheckForLastStatus();
    frames(2);
  }
  // The tray's piece names slot by slot, "" for an empty slot.
  std::vector<std::string> pieces() {
    std::vector<std::string> out;
    for (int s = 0; s < board::BlockTrayManager::kSlots; ++s) {
      platform::Object* piece = board::BlockTrayManager::instance->PieceInSlot(s);
      out.push_back(piece ? piece->name() : "");
    }
    return out;
  }
  // The tray as the saved-game document names it (its three "suggestedObject" records).
  std::vector<std::string> documentNames() {
    const auto tray = persistence::GameDataManager::instance->game().state().tray;
    return {tray.begin(), tray.end()};
  }
  // Arranges a board for a test: the game's cell (r, c) filled in `colour`, shown at once.
  void fillCell(int r, int c, int colour = 0) {
    board::GamePlay::instance->game().setCell({r, c}, {true, colour, 0});
    board::BlockManager::instance->ShowCell({r, c}, {true, colour, 0});
  }
  // Arranges a tray for a test: a piece of the named shape in the slot, shown at once.
  platform::Object* putPiece(int slot, const std::string& shapeName) {
    auto& game = board::GamePlay::instance->game();
    const int index = board::model::ShapeIndex(game.shapes(), shapeName);
    EXPECT_GE(index, 0) << shapeName;
    game.setTrayPiece(slot, index);
    board::BlockTrayManager::instance->showTray(false);
    frames(1);
    return board::BlockTrayManager::instance->PieceInSlot(slot);
  }
  std::vector<std::string> board() {
    std::string error;
    auto rows = hooks().board(error);
    EXPECT_TRUE(rows.has_value()) << error;
    return rows.value_or(std::vector<std::string>{});
  }
};

}  // namespace testing_support
