// The daily puzzle's board in the whole headless game against the real profile server on a
// loopback port: the counted try goes up once when it ends, a try played while the server
// is down waits on the device and goes up at the next start, and the daily card's trophy
// shows the day's places, the own one, and a message when the server does not answer.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/game_play.h"
#include "online/fb_controller.h"
#include "persistence/prefs_access.h"
#include "platform/services/calendar.h"
#include "platform/widgets/text.h"
#include "profile_server/profile_server.h"
#include "shell/daily_puzzle.h"
#include "support/game_fixture.h"
#include "support/played_games.h"
#include "support/server_engine.h"

namespace {

namespace keys = persistence::keys;
using nlohmann::json;

constexpr const char* kDay = "2027-03-14";

class DailyBoardTest : public testing_support::GameTest {
 protected:
  // Declared before the server: its threads log into them until the server is destroyed.
  std::mutex logMutex;
  std::vector<std::string> serverLog;
  testing_support::ServerEngine engine;
  std::unique_ptr<profile_server::Server> server;
  int port = 0;

  void SetUp() override {
    if (!engine.available()) GTEST_SKIP() << engine.skipReason();
    startServer();
    configure = [this](platform::Settings& s) { s.profileServer = "http://127.0.0.1:" + std::to_string(port); };
    launch();
  }
  void TearDown() override { platform::SetToday(std::nullopt); }

  // The server (again) on the port of the first start.
  void startServer() {
    profile_server::Options o = engine.options();
    o.port = port;
    o.clock = [] { return testing_support::UtcNoonOf({2027, 3, 14}); };  // kDay
    o.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex);
      serverLog.push_back(line);
    };
    server = std::make_unique<profile_server::Server>(o);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    port = server->port();
  }
  // The uploads the server has logged. The request line is written after the reply has gone
  // out, so the count is read once it has held still for a moment.
  int uploads() {
    auto count = [this] {
      std::lock_guard lock(logMutex);
      int n = 0;
      for (const std::string& line : serverLog) n += line.rfind("POST /dailyupdate ", 0) == 0;
      return n;
    };
    int seen = count();
    for (int still = 0, waited = 0; still < 10 && waited < 400; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const int now = count();
      still = now == seen ? still + 1 : 0;
      seen = now;
    }
    return seen;
  }
  // The day's first place as the server has it.
  json firstPlace() {
    httplib::Client http(server->url());
    auto r = http.Get("/rank/daily", httplib::Params{{"day", kDay}}, httplib::Headers{});
    return r ? json::parse(r->body, nullptr, false)["data"][0] : json();
  }

  // A returning player on the menu of kDay.
  void menu() {
    persistence::Prefs().setInt(keys::protoAccept.name, 1);
    persistence::Prefs().setInt(keys::Classic_playedBefore.name, 1);
    run(std::string("setdate ") + kDay + "\n");
    startMenu();
    frames(12);  // a stored login is restored and matched
  }
  void logIn() {
    social->setLoginSucceeds("fb-ann");
    social->setGraphAnswer(R"({"id":"fb-ann","name":"Ann"})");
    run("tap btn_facebook\n");
    frames(12);
    ASSERT_TRUE(online::fbController::instance && !online::fbController::instance->serverID.empty());
  }
  // Plays `moves` moves of the daily game and goes home: the try ends there.
  int playDaily(int moves) {
    run("tap btn_daily\nwait 1.2\n");
    EXPECT_TRUE(board::GamePlay::instance && board::GamePlay::instance->isDaily());
    EXPECT_TRUE(placeAnywhere(moves));
    const int score = board::GamePlay::instance ? board::GamePlay::instance->game().score() : -1;
    run("tap btn_setting\nwait 0.6\ntap SettingPanel/btn_rateOrHome\nwait 1.2\n");
    frames(4);  // the upload's answer
    return score;
  }
  std::string boardText(const std::string& path) {
    platform::Object* o = runtime().root().findDeep("DailyBoard");
    platform::Object* label = o ? o->find(path) : nullptr;
    if (!label || !label->activeInHierarchy()) return "<hidden>";
    auto* text = label->get<platform::Text>();
    return text ? text->text() : "<none>";
  }
  void openBoard() {
    run("tap btn_dailyBoard\n");
    frames(4);
  }
};

TEST_F(DailyBoardTest, TheCountedTryGoesUpOnceWhenItEndsAndTheTrophyShowsIt) {
  menu();
  logIn();
  const int counted = playDaily(3);
  ASSERT_GT(counted, 0);
  EXPECT_EQ(uploads(), 1);
  EXPECT_EQ(firstPlace(), (json{{"rank", 1}, {"user_name", "Ann"}, {"score", counted}}));
  EXPECT_TRUE(shell::daily::WaitingTries().empty());

  // A game for fun the same day, and the next start, send nothing more.
  playDaily(5);
  launch();
  menu();
  EXPECT_EQ(uploads(), 1);

  openBoard();
  EXPECT_EQ(boardText("Panel/row0/txt_name"), "Ann");
  EXPECT_EQ(boardText("Panel/row0/txt_points"), std::to_string(counted));
  EXPECT_EQ(boardText("Panel/row1/txt_name"), "<hidden>");
  EXPECT_EQ(boardText("Panel/ownRow/txt_rank"), "1");
  EXPECT_EQ(boardText("Panel/ownRow/txt_name"), "You");
  EXPECT_EQ(boardText("Panel/loadingSymbol"), "<hidden>") << "the spinner shows while loading only";
  // The back key closes the board, and only the board.
  run("back\nwait 0.6\n");
  EXPECT_EQ(runtime().root().findDeep("DailyBoard"), nullptr);
  EXPECT_EQ(run("print stack\n"), "MainScreen\n");
}

TEST_F(DailyBoardTest, ATryPlayedWhileTheServerIsDownGoesUpAtTheNextStart) {
  menu();
  logIn();
  server->stop();
  const int counted = playDaily(3);
  ASSERT_GT(counted, 0);
  const auto waiting = shell::daily::WaitingTries();
  ASSERT_EQ(waiting.size(), 1u) << "the try waits on the device";
  EXPECT_EQ(waiting[0].day, kDay);
  EXPECT_EQ(waiting[0].score, counted);

  openBoard();
  EXPECT_EQ(boardText("Panel/txt_message"), "The board is out of reach. Your try is kept and goes up later.");
  EXPECT_EQ(boardText("Panel/loadingSymbol"), "<hidden>");

  // The server is back: the next start's login takes the try up, once.
  startServer();
  launch();
  menu();
  EXPECT_EQ(uploads(), 1);
  EXPECT_EQ(firstPlace(), (json{{"rank", 1}, {"user_name", "Ann"}, {"score", counted}}));
  EXPECT_TRUE(shell::daily::WaitingTries().empty());
  launch();
  menu();
  EXPECT_EQ(uploads(), 1);
}

}  // namespace
