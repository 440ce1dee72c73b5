// The social account against the real profile server on a loopback port: login, restore,
// the profile merge, uploads, and what a dead network does.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "board/model/game.h"
#include "board/model/replay.h"
#include "board/model/rules.h"
#include "online/fb_controller.h"
#include "persistence/pref_keys.h"
#include "platform/number_format.h"
#include "platform/preferences.h"
#include "platform/widgets/image.h"
#include "profile_server/profile_server.h"
#include "shell/main_screen.h"
#include "shell/message_banner.h"
#include "support/game_fixture.h"
#include "support/server_engine.h"

namespace {

using online::fbController;

// A classic game the first-fit player played from `seed` to its end: its replay and score.
std::pair<std::string, int> FinishedClassicGame(std::uint64_t seed) {
  board::model::Game game(shell::GameMode::classic, seed);
  for (std::int64_t frame = 10; !game.over(); frame += 10) {
    auto move = board::model::FirstFit(game.grid(), game.shapes(), game.tray());
    if (!move) break;
    game.advanceTo(frame, frame * 16'667);
    game.place(move->slot, move->at);
  }
  return {board::model::WriteReplay(board::model::ReplayOf(game)), game.score()};
}
using profile_server::Player;
namespace keys = persistence::keys;

class AccountTest : public testing_support::GameTest {
 protected:
  // Declared before the server: its threads log into them until the server is destroyed.
  std::mutex logMutex;
  std::vector<std::string> serverLog;
  testing_support::ServerEngine engine;  // the server's storage (SQLite, or PostgreSQL + Redis)
  profile_server::Server server{[this] {
    profile_server::Options o = engine.options();
    o.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex);
      serverLog.push_back(line);
    };
    return o;
  }()};

  void SetUp() override {
    if (!engine.available()) GTEST_SKIP() << engine.skipReason();
    ASSERT_TRUE(server.start());
    configure = [this](platform::Settings& s) { s.profileServer = server.url(); };
    freshInstall();
  }
  // A new data folder whose player has accepted the terms (their panel would cover the menu).
  void freshInstall() {
    game.reset();
    std::filesystem::remove_all(dir.path() + "/data");
    launch();
    runtime().prefs().setInt(keys::protoAccept.name, 1);
    frames(2);
  }

  // How many requests the server saw on `path`.
  int requests(const std::string& path) {
    std::lock_guard lock(logMutex);
    int n = 0;
    for (const std::string& line : serverLog)
      if (line.find(" " + path + " ") != std::string::npos || line.ends_with(" " + path)) ++n;
    return n;
  }
  int pref(const keys::IntKey& k) { return runtime().prefs().getInt(k.name, k.defaultValue); }
  int best(const char* mode) { return runtime().prefs().getInt(std::string(keys::bestscore.name) + mode, 0); }
  // A coin upload of the logged-in player with `token`, as the server answers it.
  std::string msgOfUpload(const std::string& token) {
    httplib::Client http(server.url());
    auto r = http.Post("/userupdate", httplib::Headers{{"Authorization", "Bearer " + token}},
                       httplib::Params{{"user_id", fbController::instance->serverID}, {"coin", "1"}});
    return r ? nlohmann::json::parse(r->body, nullptr, false)["head"]["msg"].get<std::string>() : "";
  }
  // Keeps `replay` as the data folder's best game of classic mode, as a finished game does.
  void keepBestClassicReplay(const std::string& replay) {
    std::filesystem::create_directories(dir.path() + "/data/replays");
    std::ofstream(dir.path() + "/data/replays/best-classic.replay") << replay;
  }
  std::string banner() {
    return shell::MessageBanner::instance ? shell::MessageBanner::instance->text() : "<no banner>";
  }
  // The fake social service logs `id` in as `name`, with a picture on the server.
  void acceptLoginAs(const std::string& id, const std::string& name) {
    social->setLoginSucceeds(id);
    social->setGraphAnswer(R"({"id":")" + id + R"(","name":")" + name +
                           R"(","picture":{"data":{"height":"100","is_silhouette":false,"url":")" + server.url() +
                           "/picture/" + id + R"(.png","width":"100"}}})");
  }
  // Taps the menu's login and lets the whole chain run: login, profile, match, game
  // record, merge, uploads (each reply lands the frame after its request).
  void loginFromMenu() {
    run("tap btn_facebook\n");
    frames(12);
  }
};

TEST_F(AccountTest, AFreshInstallationStaysLoggedOutAndAsksTheServerNothing) {
  startMenu();
  frames(5);
  ASSERT_NE(fbController::instance, nullptr);
  EXPECT_FALSE(fbController::instance->isFacebookState);
  EXPECT_EQ(fbController::instance->GetServerID(), std::nullopt);
  EXPECT_EQ(social->count("initialize"), 1);
  EXPECT_EQ(social->count("activateApp"), 1);
  EXPECT_EQ(requests("/third"), 0);
  EXPECT_EQ(run("print text btn_facebook/caption\n"), "Log in\n");
}

TEST_F(AccountTest, LoginMatchesThePlayerShowsTheNameAndCachesThePicture) {
  startMenu();
  acceptLoginAs("ann-1", "Ann");
  loginFromMenu();

  fbController& account = *fbController::instance;
  EXPECT_TRUE(account.isFacebookState);
  EXPECT_FALSE(account.isLogging);
  auto row = server.playerByOpenid("ann-1");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->userName, "Ann");
  EXPECT_EQ(account.GetServerID(), std::to_string(row->userId));
  EXPECT_EQ(runtime().prefs().getString(keys::facebookID.name, ""), "ann-1");
  EXPECT_EQ(runtime().prefs().getString(keys::fbUserName.name, ""), "Ann");
  EXPECT_EQ(run("print text btn_facebook/caption\n"), "Ann\n");
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/data/ann-1.png"));
  EXPECT_EQ(social->permissionsAsked().at(0), (std::vector<std::string>{"public_profile", "email"}));
  // The match's session token stays inside the social client: no file of the data folder
  // (preferences, log, analytics, replays) holds it or the credential.
  const std::string token = social->sessionToken();
  ASSERT_EQ(token.size(), 32u);
  EXPECT_EQ(msgOfUpload(token), "success");
  runtime().prefs().flush();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() + "/data")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(token), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(social->serverCredential("ann-1")), std::string::npos) << entry.path();
  }

  // A restart restores the login with the cached picture and no social call.
  launch();
  startMenu();
  frames(5);
  EXPECT_TRUE(fbController::instance->isFacebookState);
  EXPECT_EQ(fbController::instance->GetUserName(), "Ann");
  EXPECT_TRUE(fbController::instance->getSpriteFromLocal("ann-1").has_value());
  EXPECT_EQ(social->count("logIn"), 1);
  EXPECT_EQ(requests("/third"), 2);
}

TEST_F(AccountTest, TheMergeRaisesTheSmallerSideOnly) {
  struct Case {
    const char* what;
    Player server;  // coin, high_classic, high_plus, high_bomb, high_timer, play_times
    int localCoins, localClassic, localPlays;
    int coinsAfter, classicAfter, playsAfter, lastDiff;  // local, after the merge
    Player serverAfter;
    int uploads;  // requests to /userupdate and /b2update together
    bool keptReplay = false;  // the local best's game is kept as a replay
  };
  const auto [replay, played] = FinishedClassicGame(5);
  ASSERT_GT(played, 1200);
  auto P = [](int coin, int classic, int plays) {
    Player p;
    p.coin = coin;
    p.highClassic = classic;
    p.playTimes = plays;
    return p;
  };
  const Case cases[] = {
      {"higher server score", P(100, 5000, 3), 100, 4000, 3, 100, 5000, 3, 0, P(100, 5000, 3), 0},
      {"higher local score with its game", P(100, 1200, 3), 100, played, 3, 100, played, 3, 0, P(100, played, 3), 1,
       true},
      // A best the server cannot check (no replay of it is kept) is sent and refused.
      {"higher local score without its game", P(100, 5000, 3), 100, 6000, 3, 100, 6000, 3, 0, P(100, 5000, 3), 1},
      {"more coins on the server", P(900, 0, 0), 500, 0, 0, 500, 0, 0, 900, P(900, 0, 0), 0},
      {"more coins here", P(500, 0, 0), 900, 0, 0, 900, 0, 0, 0, P(900, 0, 0), 1},
      {"bomb unlocked on the server", P(0, 0, -1), 0, 0, 7, 0, 0, -1, 0, P(0, 0, -1), 0},
      {"bomb unlocked here", P(0, 0, 4), 0, 0, -1, 0, 0, -1, 0, P(0, 0, -1), 1},
      {"all equal", P(300, 1200, 5), 300, 1200, 5, 300, 1200, 5, 0, P(300, 1200, 5), 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "merge-" + std::to_string(n++);
    Player row = c.server;
    row.openid = id;
    row.userName = "M";
    const auto userId = server.addPlayer(row);
    freshInstall();
    runtime().prefs().setInt(keys::MyCoins.name, c.localCoins);
    runtime().prefs().setInt(std::string(keys::bestscore.name) + "classic", c.localClassic);
    runtime().prefs().setInt(keys::playTimes.name, c.localPlays);
    if (c.keptReplay) keepBestClassicReplay(replay);
    startMenu();
    const int uploadsBefore = requests("/userupdate") + requests("/b2update");
    acceptLoginAs(id, "M");
    loginFromMenu();

    EXPECT_EQ(pref(keys::MyCoins), c.coinsAfter) << c.what;
    EXPECT_EQ(best("classic"), c.classicAfter) << c.what;
    EXPECT_EQ(pref(keys::playTimes), c.playsAfter) << c.what;
    EXPECT_EQ(runtime().prefs().getInt(keys::lastDiff.name, 0), c.lastDiff) << c.what;
    auto after = server.player(userId);
    ASSERT_TRUE(after.has_value()) << c.what;
    EXPECT_EQ(after->coin, c.serverAfter.coin) << c.what;
    EXPECT_EQ(after->highClassic, c.serverAfter.highClassic) << c.what;
    EXPECT_EQ(after->playTimes, c.serverAfter.playTimes) << c.what;
    // The server notes a request after it has answered it: a reply can arrive first.
    auto uploads = [&] { return requests("/userupdate") + requests("/b2update") - uploadsBefore; };
    for (int wait = 0; wait < 200 && uploads() < c.uploads; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(uploads(), c.uploads) << c.what;
  }
}

TEST_F(AccountTest, TheSettingsPanelOffersTheLoginAndClosesWhenItSucceeds) {
  startMenu();
  acceptLoginAs("gus-8", "Gus");
  run("tap btn_setting\nwait 0.7\ntap SettingPanel/btn_restoreOrLogin\nwait 1.5\n");
  EXPECT_TRUE(fbController::instance->isFacebookState);
  EXPECT_EQ(runtime().root().findDeep("Settings"), nullptr) << "a successful login closes the panel";

  // Opened again while logged in, the panel shows the name badge instead of the login.
  run("tap btn_setting\nwait 0.7\n");
  EXPECT_EQ(run("print active SettingPanel/btn_restoreOrLogin\n"), "false\n");
  EXPECT_EQ(run("print active SettingPanel/facebookPanel\n"), "true\n");
  EXPECT_EQ(run("print text facebookPanel/name\n"), "Gus\n");
}

TEST_F(AccountTest, TheLoadingSymbolShowsWhileTheMatchRuns) {
  startMenu();
  platform::Object* spinner = shell::MainScreen::instance->loadingSymbol.get();
  ASSERT_NE(spinner, nullptr);
  fbController& account = *fbController::instance;
  account.matchInfoFromServer("lia-2", "Lia");
  EXPECT_TRUE(spinner->activeSelf());
  account.matchInfoFromServer("lia-2", "Lia");  // ignored while the first runs
  EXPECT_TRUE(spinner->activeSelf());
  // The reply lands on the first frame after it arrived (a busy machine may take a while).
  for (int i = 0; i < 400 && account.isLoading; ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  frames(1);
  EXPECT_FALSE(spinner->activeSelf());
  EXPECT_EQ(requests("/third"), 1);
}

TEST_F(AccountTest, WithTheServerDownTheMatchReportsTheNetworkAndNothingLocalChanges) {
  server.stop();
  runtime().prefs().setInt(keys::MyCoins.name, 250);
  startMenu();
  acceptLoginAs("bo-3", "Bo");
  loginFromMenu();
  EXPECT_EQ(banner(), "Error,please check your network");
  EXPECT_EQ(fbController::instance->serverID, "");
  EXPECT_FALSE(fbController::instance->isLoading);
  EXPECT_FALSE(shell::MainScreen::instance->loadingSymbol->activeSelf());
  EXPECT_EQ(pref(keys::MyCoins), 250);
  EXPECT_EQ(runtime().prefs().getInt(keys::lastDiff.name, 0), 0);
}

TEST_F(AccountTest, ACancelledLoginEndsOnTheFailureTextAndCanBeTriedAgain) {
  startMenu();
  social->setLoginCancelled();
  loginFromMenu();
  EXPECT_EQ(banner(), "Login has been failed");
  EXPECT_FALSE(fbController::instance->isLogging);
  EXPECT_FALSE(fbController::instance->isFacebookState);

  acceptLoginAs("cy-4", "Cy");
  seconds(1.0f);
  loginFromMenu();
  EXPECT_TRUE(fbController::instance->isFacebookState);
  EXPECT_EQ(social->count("logIn"), 2);
}

TEST_F(AccountTest, TheLeaderboardsCallbackRunsOnceWhenTheServerIdIsKnown) {
  startMenu();
  acceptLoginAs("di-5", "Di");
  std::vector<std::string> seen;
  fbController::instance->LoginWithAction([&] {
    seen.push_back(fbController::instance->serverID);
    EXPECT_EQ(requests("/user/b2msg"), 0);  // before the game record is asked for
  });
  frames(6);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].empty());
  EXPECT_EQ(fbController::instance->serverDoneAction, nullptr);
}

TEST_F(AccountTest, ANewBestAtTheEndOfAGameIsUploadedForItsModeWithItsReplay) {
  startMenu();
  acceptLoginAs("ed-6", "Ed");
  loginFromMenu();
  for (const char* mode : {"classic", "hexa"}) {
    open(mode, std::string(mode) == "hexa" ? "GamePlay_hex" : "GamePlay");
    seconds(1.0f);
    while (placeAnywhere()) {
    }
    seconds(3.5f);
  }
  ASSERT_GT(best("classic"), 0);
  ASSERT_GT(best("hexa"), 0);
  auto row = server.playerByOpenid("ed-6");
  ASSERT_TRUE(row.has_value());
  // The server played each game again before it took the best.
  EXPECT_EQ(row->highClassic, best("classic"));
  EXPECT_EQ(row->highHexa, best("hexa"));
}

TEST_F(AccountTest, TheLeaderboardShowsTheLoggedInPlayerAtTheServersRankWithTheMedal) {
  const auto [replay, played] = FinishedClassicGame(5);
  for (int i = 0; i < 5; ++i) {
    Player other;
    other.openid = "other-" + std::to_string(i);
    other.userName = "Other " + std::to_string(i);
    other.highClassic = i == 0 ? played + 1000 : 10 * i;  // one player above, four below
    server.addPlayer(other);
  }
  runtime().prefs().setInt(std::string(keys::bestscore.name) + "classic", played);
  keepBestClassicReplay(replay);
  startMenu();
  acceptLoginAs("fay-7", "Fay");
  loginFromMenu();  // the merge uploads the local best with its game
  ASSERT_EQ(server.playerByOpenid("fay-7")->highClassic, played);

  run("tap btn_rank\nwait 2\n");
  EXPECT_EQ(run("print text myRank/item_Rank/txt_rank\n"), "2\n");
  EXPECT_EQ(run("print text myRank/item_Rank/txt_points\n"), platform::GroupedNumber(played) + "\n");
  EXPECT_EQ(run("print active myRank/item_Rank/img_sign\n"), "true\n");
  platform::Object* medal = runtime().root().findDeep("item_Rank")->find("img_sign");
  EXPECT_EQ(medal->get<platform::Image>()->sprite(), "ui/medal_silver");
  EXPECT_EQ(run("print active facebookPanel\n"), "false\n");
}

TEST_F(AccountTest, AnIdThatIsNoPlainNameNeverBecomesAFileName) {
  startMenu();
  acceptLoginAs("../escape", "Eve");
  loginFromMenu();
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/escape.png"));
  EXPECT_EQ(fbController::PictureFile("../escape"), "");
  EXPECT_EQ(fbController::PictureFile("a/b"), "");
  EXPECT_NE(fbController::PictureFile("Ab-9_z"), "");
}

}  // namespace
