// A short soak: the automatic player plays a few whole games of every mode, with undo,
// props, restarts of the program half-way and retries, and checks the game after every
// move (src/app/automation/auto_player.h). tools/soak.sh runs the long one with the same
// test: BLOCKPUZZLE_SOAK_GAMES games per mode, BLOCKPUZZLE_SOAK_MODE (a mode or "all")
// and BLOCKPUZZLE_SOAK_SEED.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/automation/script_runner.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "platform/preferences.h"
#include "platform/widgets/image.h"
#include "support/game_fixture.h"

namespace {

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

class SoakTest : public testing_support::GameTest {};

TEST_F(SoakTest, WholeGamesOfEveryModeKeepTheGameConsistent) {
  const std::string games = Env("BLOCKPUZZLE_SOAK_GAMES", "1");
  const std::string mode = Env("BLOCKPUZZLE_SOAK_MODE", "all");
  launch(std::strtoull(Env("BLOCKPUZZLE_SOAK_SEED", "7").c_str(), nullptr, 10));
  startMenu();

  std::ostringstream out, err;
  app::ScriptRunner runner(runtime(), hooks(), nullptr, out, err);
  int launches = 0;
  // Quitting half-way ends this game and starts the program again on its data folder.
  runner.setRelauncher([&](uint64_t seed, platform::Runtime*& rt, app::GameHooks*& h) {
    launch(seed);
    startMenu();
    ++launches;
    rt = &runtime();
    h = &hooks();
    return true;
  });
  std::string error;
  const bool ok = runner.execute("autoplay " + games + " " + mode, error);
  std::cout << out.str();
  ASSERT_TRUE(ok) << error;
  EXPECT_GT(launches, 1) << "the player restarted the program half-way";
  // Every mode saw every kind of action (timer games have no undo).
  std::istringstream lines(out.str());
  int modes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("autoplay replays: ", 0) == 0) {
      EXPECT_GT(std::stoi(line.substr(18)), 0) << "finished games replay to their end: " << line;
      continue;
    }
    if (line.rfind("autoplay ", 0) != 0 || line.rfind("autoplay:", 0) == 0) continue;
    ++modes;
    for (const char* action : {"undos", "scissors", "resets", "resumes", "retries"}) {
      if (line.find("autoplay timer:") == 0 && std::string(action) == "undos") continue;
      std::istringstream words(line.substr(line.find(action) + std::string(action).size()));
      int n = 0;
      words >> n;
      EXPECT_GT(n, 0) << action << " in: " << line;
    }
  }
  EXPECT_EQ(modes, mode == "all" ? 5 : 1);
}

// The runner's command in a program that cannot restart itself: a game left half-way
// through the in-game settings' home comes back from the menu.
TEST_F(SoakTest, WithoutARestartTheGameIsLeftThroughTheSettingsPanel) {
  startMenu();
  const std::string out = run("autoplay 1 classic\n");
  const auto at = out.find("resumes ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_GT(std::stoi(out.substr(at + 8)), 0) << out;
}

// ---- what the soak found --------------------------------------------------------------

using board::BlockManager;
using board::BlockTrayManager;
using board::GamePlay;
using persistence::GameDataManager;

class SoakFindingsTest : public testing_support::GameTest {
 protected:
  platform::Preferences& prefs() { return runtime().prefs(); }
  GameDataManager& data() { return *GameDataManager::instance; }
  void fill(int row, int col) { fillCell(row, col, 1); }
};

// Clearing a row takes longer than the 0.2 s after which the move is snapshotted; the
// snapshot (the undo target and what a resume restores) must still hold the line points
// and the cleared row.
TEST_F(SoakFindingsTest, TheMoveSnapshotWaitsForTheLinesToClear) {
  prefs().setInt("currentCountScissor", 1);
  open("classic", "GamePlay");
  seconds(1);
  run("tap Btn_Scissor\nframes 5\ntap choose_layout/choose0\nframes 5\n");
  ASSERT_EQ(BlockTrayManager::instance->PieceInSlot(0)->name(), "block_1x1(Clone)");
  for (int c = 1; c < 9; ++c) fill(0, c);
  run("drag 0 0 0\nwait 1\n");
  ASSERT_EQ(GamePlay::instance->Score, 110) << "10 for the cell, 100 for the row";
  auto snapshot = GameDataManager::ReadStoredDocument(data().currentMoveData);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->root().child("currentScore").intAttribute("score", -1), 110);
  for (int c = 0; c < 9; ++c) {
    int t = -2;
    for (auto record : snapshot->root().children("block"))
      if (record.attribute("row") == "0" && record.attribute("col") == std::to_string(c))
        t = record.child("Type").intAttribute("t", -2);
    EXPECT_EQ(t, -1) << "cell 0," << c << " of the snapshot";
  }
  // The placement was saved for the mode as it stands; a restart resumes it whole.
  const auto rows = board();
  launch();
  resume("classes");
  ASSERT_NE(GamePlay::instance, nullptr);
  EXPECT_EQ(GamePlay::instance->Score, 110);
  EXPECT_EQ(board(), rows);
}

// In a timer game that ended because nothing fitted, the time bar runs on; when it runs
// out the game must not end a second time (a second game-over screen, counted twice,
// landing on the game the player retried meanwhile).
TEST_F(SoakFindingsTest, ATimerGameEndsOnce) {
  open("timer", "GamePlay");
  seconds(1);
  const int overs = prefs().getInt("Key_GameOverCount", 0);
  for (auto& cell : BlockManager::instance->BlockList) fill(cell.rowId, cell.columnId);
  GamePlay::instance->CheckForRestObjectPlacing();
  ASSERT_TRUE(GamePlay::instance->IsGameOvers);
  GamePlay::instance->RestartTimer(1);  // the bar runs out during the game-over banner
  seconds(6);
  EXPECT_EQ(prefs().getInt("Key_GameOverCount", 0), overs + 1);
  int windows = 0;
  for (auto& name : hooks().windowStack()) windows += name == "GameOver";
  EXPECT_EQ(windows, 1);
}

// The document names the tray the player sees after a prop and after an undo, also when
// the undo deals the recorded deal again instead of the snapshot's pieces.
TEST_F(SoakFindingsTest, TheDocumentFollowsTheTrayThroughPropsAndUndo) {
  prefs().setInt("currentCountReset", 1);
  prefs().setInt("currentCountScissor", 1);
  open("classic", "GamePlay");
  seconds(1);
  ASSERT_TRUE(placeAnywhere(1));
  run("tap Btn_Scissor\nframes 5\ntap choose_layout/choose1\nframes 5\n");
  EXPECT_EQ(pieces()[1], "block_1x1(Clone)");
  EXPECT_EQ(documentNames(), pieces()) << "after the scissor";
  run("tap Btn_Reset\nwait 1\n");
  EXPECT_EQ(documentNames(), pieces()) << "after the reset";
  ASSERT_TRUE(placeAnywhere(1));
  run("tap btn_undo\nwait 0.5\n");
  EXPECT_EQ(documentNames(), pieces()) << "after the undo";
}

// A new game on the same screen (a retry) snapshots its document before the first deal;
// undoing its first placement after a reset prop went back to a tray with no piece,
// which nothing ever refills.
TEST_F(SoakFindingsTest, AnUndoNeverEmptiesTheTray) {
  prefs().setInt("currentCountReset", 1);
  open("classic", "GamePlay");
  seconds(1);
  BlockTrayManager::instance->ResetGame();  // what the game-over screen's retry does
  seconds(1);
  const auto dealt = pieces();
  ASSERT_TRUE(placeAnywhere(1));
  run("tap Btn_Reset\nwait 1\ntap btn_undo\nwait 0.5\n");
  EXPECT_EQ(pieces(), dealt) << "the deal of the new game comes back";
  EXPECT_EQ(documentNames(), pieces());
}

}  // namespace
