// The daily puzzle's boards on the profile server over real HTTP on 127.0.0.1: a counted try
// is taken once a day and only with a true replay of that day's deal, and the day's board
// lists the places with the asking player's own. The server's clock is fixed, so "today" is
// the same on every machine.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "profile_server/profile_server.h"
#include "shell/daily_puzzle.h"
#include "support/played_games.h"
#include "support/server_engine.h"

namespace {

using nlohmann::json;
using shell::GameMode;

// The tests also write this day out as "2026-12-26"; change both together.
constexpr platform::Date kToday{2026, 12, 26};

using Try = testing_support::PlayedGame;
Try Play(GameMode mode, std::uint64_t seed, int moves = 1'000'000) {
  return testing_support::FirstFitGame(mode, seed, moves);
}
// The day fixes the seed, so two tries of one day share the same deal and differ only in how many
// placements were made.
Try DailyTry(platform::Date day, int moves = 1'000'000) {
  return Play(GameMode::classic, shell::daily::SeedOf(day), moves);
}

class ProfileDailyTest : public ::testing::Test {
 protected:
  // Server threads append lines while the test thread counts them, so both sides take the mutex.
  struct Log {
    std::mutex mutex;
    std::vector<std::string> lines;
  };

  // A skip or a failed ASSERT here returns early, and GoogleTest then does not run the test body,
  // so the bodies can rely on server_ and client_ being set.
  void SetUp() override {
    if (!engine_.available()) GTEST_SKIP() << engine_.skipReason();
    profile_server::Options options = engine_.options();
    // Noon leaves twelve hours to either end of the day, so "today" is the 26th in UTC, with the
    // 25th and 27th as its neighbours.
    options.clock = [] { return testing_support::UtcNoonOf(kToday); };
    // The server's threads may log after a test body ends: the lines live with the logger.
    options.log = [log = log_](const std::string& line) {
      std::lock_guard lock(log->mutex);
      log->lines.push_back(line);
    };
    server_ = std::make_unique<profile_server::Server>(std::move(options));
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    client_ = std::make_unique<httplib::Client>(server_->url());
  }

  struct Session {
    std::string id;
    std::string token;
  };
  // The credential is derived from the openid, so a repeated login of the same player would
  // present the same one. dump() turns the integer id into plain digits, ready to be sent back as
  // a form field.
  Session login(const std::string& openid, const std::string& name) {
    auto r = client_->Post("/third", httplib::Params{{"openid", openid},
                                                     {"user_name", name},
                                                     {"game_id", "vozod2"},
                                                     {"credential", "secret of " + openid}});
    json reply = parse(r);
    EXPECT_EQ(reply["head"]["msg"], "success") << reply;
    return {reply["data"]["user"]["user_id"].dump(), reply["data"]["token"].get<std::string>()};
  }
  // The game's upload: multipart form with the session token.
  std::string upload(const Session& s, const std::string& day, const std::string& score, const std::string& replay) {
    httplib::MultipartFormDataItems parts = {{"user_id", s.id, "", ""}, {"day", day, "", ""}};
    // An empty score or replay leaves the part out altogether, which is how the "no replay" case
    // is sent.
    if (!score.empty()) parts.push_back({"score", score, "", ""});
    if (!replay.empty()) parts.push_back({"replay", replay, "", ""});
    httplib::Headers headers;
    if (!s.token.empty()) headers.emplace("Authorization", "Bearer " + s.token);
    return msg(parse(client_->Post("/dailyupdate", headers, parts)));
  }
  // Claims exactly the score the game reached, so a refusal of this upload has to come from the
  // day, the session or an earlier try.
  std::string upload(const Session& s, const std::string& day, const Try& t) {
    return upload(s, day, std::to_string(t.score), t.replay);
  }
  json board(const std::string& day, const std::string& userId) {
    httplib::Params query = {{"day", day}, {"skip", "0"}, {"limit", "100"}};
    // An empty id sends no user_id at all, unlike "guest", which is sent as a value.
    if (!userId.empty()) query.emplace("user_id", userId);
    return parse(client_->Get("/rank/daily", query, httplib::Headers{}));
  }
  static json parse(const httplib::Result& r) {
    // A transport failure becomes JSON that names the error, so login's failure message can show
    // it.
    if (!r) return json{{"transport error", httplib::to_string(r.error())}};
    EXPECT_EQ(r->status, 200) << r->body;
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing.
    return json::parse(r->body, nullptr, false);
  }
  static std::string msg(const json& reply) {
    return reply["head"]["msg"].is_string() ? reply["head"]["msg"].get<std::string>() : "";
  }
  int refusalsLogged(const std::string& id) {
    std::lock_guard lock(log_->mutex);
    int n = 0;
    // rfind from position 0 tests for a prefix. The space after the id matters: without it, user 1
    // would also count the lines of user 12.
    for (const std::string& line : log_->lines) n += line.rfind("refused the daily replay of user " + id + " ", 0) == 0;
    return n;
  }
  // JSON objects compare as a whole, so a missing or additional field in the server's entry fails
  // the test as well as a wrong value.
  static json entry(int rank, const std::string& name, int score) {
    return {{"rank", rank}, {"user_name", name}, {"score", score}};
  }

  testing_support::ServerEngine engine_;  // outlives the server
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  // Members are destroyed in reverse order: the client goes first, then the server, and the engine
  // drops the database after both.
  std::unique_ptr<profile_server::Server> server_;
  std::unique_ptr<httplib::Client> client_;
};

// The refusals come first on purpose: the success that follows them also proves that a refused
// upload does not use up the day's try.
TEST_F(ProfileDailyTest, OnlyTheFirstTrueReplayOfTheDaysDealCounts) {
  Session ann = login("fb-ann", "Ann");
  // Both games follow the same deal with the same player, so the six placements are the beginning
  // of the whole game. The whole one later serves as a true and better second try.
  const Try counted = DailyTry(kToday, 6);
  const Try whole = DailyTry(kToday);
  ASSERT_GT(counted.score, 0);
  ASSERT_GT(whole.score, counted.score);

  struct Refused {
    const char* what;
    std::string day, score, replay;
    const char* reason;  // part of the refusal
    bool logged;         // a replay that was played and refused is logged
  };
  const std::string today = "2026-12-26";
  const std::string score = std::to_string(counted.score);
  const Try otherDay = DailyTry({2026, 12, 25}, 6);
  const Try notDaily = Play(GameMode::classic, 21, 6);
  const Try plusOfTheDeal = Play(GameMode::plus, shell::daily::SeedOf(kToday), 6);
  std::string altered = counted.replay;
  // The 8 is the length of "score": with its quotes and colon, so the replacement starts at the
  // first digit. A score of 60 would become 560; the text may grow. This relies on the replay
  // writer putting no space after the colon.
  altered.replace(altered.find("\"score\":") + 8, score.size(), std::to_string(counted.score + 500));
  // The 20th and the 28th lie six days back and two ahead, outside the one day either side that
  // the next test sees accepted. February 30 has the right form but does not exist, and the
  // timestamp form starts with a valid date, so reading just a prefix would let it through.
  const std::vector<Refused> refusals = {
      {"no replay", today, score, "", "missing replay", false},
      {"a score above the replay's", today, std::to_string(counted.score + 500), counted.replay, "score is", true},
      {"the replay's own score raised too", today, std::to_string(counted.score + 500), altered, "replay", true},
      {"yesterday's deal sent as today's", today, std::to_string(otherDay.score), otherDay.replay, "that day's deal", true},
      {"a classic game of another seed", today, std::to_string(notDaily.score), notDaily.replay, "that day's deal", true},
      {"a plus game of the day's seed", today, std::to_string(plusOfTheDeal.score), plusOfTheDeal.replay, "mode plus", true},
      {"not a replay", today, "10", "{\"format\":\"blockpuzzle-replay\"}", "does not read", true},
      {"a day long closed", "2026-12-20", std::to_string(DailyTry({2026, 12, 20}, 6).score),
       DailyTry({2026, 12, 20}, 6).replay, "is closed", false},
      {"a day not begun", "2026-12-28", std::to_string(DailyTry({2026, 12, 28}, 6).score),
       DailyTry({2026, 12, 28}, 6).replay, "has not begun", false},
      {"a day that is no date", "2026-02-30", score, counted.replay, "not a date", false},
      {"a day in another form", "2026-12-26 00:00:00", score, counted.replay, "not a date", false},
      {"a negative score", today, "-5", counted.replay, "below 0", false},
  };
  for (const Refused& r : refusals) {
    const std::string reply = upload(ann, r.day, r.score, r.replay);
    EXPECT_EQ(reply.rfind("fail: ", 0), 0u) << r.what;
    EXPECT_NE(reply.find(r.reason), std::string::npos) << r.what << ": " << reply;
  }
  // The expected count comes from the table, six of its twelve rows, so a new row needs its logged
  // flag set correctly.
  int logged = 0;
  for (const Refused& r : refusals) logged += r.logged;
  EXPECT_EQ(refusalsLogged(ann.id), logged);
  // Indexes 0 to 99 are the page's places and index 100 is the asking player's own entry, where
  // rank 0 means no try that day.
  EXPECT_EQ(board(today, ann.id)["data"][100], entry(0, "Ann", 0)) << "nothing refused reached the board";

  // Without the session token nothing is taken; with it the true try is.
  EXPECT_EQ(upload({ann.id, ""}, today, counted), "fail: no session of this user (log in again)");
  EXPECT_EQ(upload(ann, today, counted), "success");
  // A second try the same day, even a true and better one, is refused: the first counts.
  EXPECT_EQ(upload(ann, today, whole), "fail: the daily try of 2026-12-26 is already on the board");
  // Sending the identical replay again is refused too, not treated as a harmless repeat.
  EXPECT_EQ(upload(ann, today, counted), "fail: the daily try of 2026-12-26 is already on the board");
  const json page = board(today, ann.id);
  EXPECT_EQ(page["head"]["msg"], "success");
  EXPECT_EQ(page["data"][0], entry(1, "Ann", counted.score));
  EXPECT_EQ(page["data"][100], entry(1, "Ann", counted.score));
}

// The login order matters: Ann registers before Bob, which decides their tie below.
TEST_F(ProfileDailyTest, TheDaysBoardOrdersItsPlayersAndAddsTheOwnPlace) {
  Session ann = login("fb-ann", "Ann"), bob = login("fb-bob", "Bob"), cid = login("fb-cid", "Cid");
  Session dee = login("fb-dee", "Dee");
  const Try low = DailyTry(kToday, 2), high = DailyTry(kToday, 8);
  ASSERT_LT(low.score, high.score);
  // Bob uploads before Ann with the same score, yet Ann must rank higher; ordering ties by upload
  // time would fail here.
  EXPECT_EQ(upload(bob, "2026-12-26", low), "success");
  EXPECT_EQ(upload(cid, "2026-12-26", high), "success");
  EXPECT_EQ(upload(ann, "2026-12-26", low), "success");
  // Yesterday and tomorrow in UTC are still someone's today: a late or early try counts there.
  const Try yesterday = DailyTry({2026, 12, 25}, 4);
  // Dee plays both neighbouring days but not the 26th, so her entries show that each day has a
  // board of its own.
  EXPECT_EQ(upload(dee, "2026-12-25", yesterday), "success");
  EXPECT_EQ(upload(dee, "2026-12-27", DailyTry({2026, 12, 27}, 3)), "success");

  // Run before and after the Redis data is dropped, so both passes must give the same places. An
  // ASSERT in here leaves just the lambda, not the test.
  auto check = [&] {
    const json page = board("2026-12-26", ann.id);
    ASSERT_EQ(page["data"].size(), 101u) << page;
    EXPECT_EQ(page["data"][0], entry(1, "Cid", high.score));
    EXPECT_EQ(page["data"][1], entry(2, "Ann", low.score)) << "equal scores: the earlier registration first";
    EXPECT_EQ(page["data"][2], entry(3, "Bob", low.score));
    EXPECT_EQ(page["data"][3], entry(4, "", 0)) << "places nobody holds are sent empty";
    EXPECT_EQ(page["data"][99], entry(100, "", 0));
    EXPECT_EQ(page["data"][100], entry(2, "Ann", low.score));
    EXPECT_EQ(board("2026-12-26", bob.id)["data"][100], entry(3, "Bob", low.score));
    EXPECT_EQ(board("2026-12-26", dee.id)["data"][100], entry(0, "Dee", 0)) << "no try that day";
    EXPECT_EQ(board("2026-12-25", dee.id)["data"][0], entry(1, "Dee", yesterday.score));
  };
  check();
  // A Redis that lost the days' sets (or let them expire) is mended from PostgreSQL.
  engine_.forgetRedisData();
  // With SQLite nothing was dropped, and this simply repeats the check.
  check();

  // A guest has no own entry, so the page has 100 elements instead of 101.
  const json guest = board("2026-12-26", "guest");
  EXPECT_EQ(guest["head"]["msg"], "success");
  EXPECT_EQ(guest["data"].size(), 100u) << "a guest gets the page alone";
  EXPECT_EQ(board("2026-11-01", "")["data"][0], entry(1, "", 0)) << "a day nobody played";
  // "999" has the form of an id but belongs to no player, so it fails where "guest" succeeds.
  EXPECT_EQ(msg(board("2026-12-26", "999")), "fail: unknown user_id");
  EXPECT_EQ(msg(board("26.12.2026", ann.id)), "fail: day is not a date (YYYY-MM-DD)");
  // Sent without the helper, because board() puts a day into each query.
  EXPECT_EQ(msg(parse(client_->Get("/rank/daily", httplib::Params{{"user_id", ann.id}}, httplib::Headers{}))),
            "fail: missing day");
}

}  // namespace
