// The profile server over real HTTP on 127.0.0.1: match, game record, uploads, ranking,
// refusals and pictures, each checked through the replies the game reads and the stored rows.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "profile_server/profile_server.h"
#include "support/server_engine.h"

namespace {

using nlohmann::json;
using profile_server::Player;

class ProfileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!engine_.available()) GTEST_SKIP() << engine_.skipReason();
    startServer();
  }

  // A server on this run's storage engine (see support/server_engine.h).
  void startServer(profile_server::Options options = {}) {
    options.database = engine_.options().database;
    options.ranks = engine_.options().ranks;
    server_ = std::make_unique<profile_server::Server>(std::move(options));
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    client_ = std::make_unique<httplib::Client>(server_->url());
  }

  json post(const std::string& path, const httplib::Params& form) { return parse(client_->Post(path.c_str(), form)); }
  json get(const std::string& path, const httplib::Params& query) {
    return parse(client_->Get(path.c_str(), query, httplib::Headers{}));
  }
  static json parse(const httplib::Result& r) {
    if (!r) return json{{"transport error", httplib::to_string(r.error())}};
    EXPECT_EQ(r->status, 200) << r->body;
    return json::parse(r->body, nullptr, false);
  }

  std::int64_t match(const std::string& openid, const std::string& name) {
    json reply = post("/third", {{"openid", openid}, {"user_name", name}, {"game_id", "vozod2"}});
    EXPECT_EQ(reply["head"]["msg"], "success") << reply;
    return reply["data"]["user"]["user_id"].get<std::int64_t>();
  }
  json rank(const std::string& userId, int mode) {
    return get("/rank/b2rank",
               {{"user_id", userId}, {"skip", "0"}, {"limit", "100"}, {"mode", std::to_string(mode)}});
  }
  static Player player(std::string openid, std::string name, int classic, int plus = 0, int timer = 0) {
    Player p;
    p.openid = std::move(openid);
    p.userName = std::move(name);
    p.highClassic = classic;
    p.highPlus = plus;
    p.highTimer = timer;
    return p;
  }

  testing_support::ServerEngine engine_;  // outlives the server
  std::unique_ptr<profile_server::Server> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ProfileServerTest, MatchRegistersOnceAndKeepsTheLatestName) {
  std::int64_t id = match("fb-1", "Ann");
  EXPECT_GT(id, 0);
  EXPECT_EQ(match("fb-1", "Ann B."), id);
  EXPECT_NE(match("fb-2", "Bob"), id);

  ASSERT_TRUE(server_->player(id));
  EXPECT_EQ(server_->player(id)->userName, "Ann B.");
  EXPECT_EQ(server_->player(id)->openid, "fb-1");

  // The match reply carries the id as a JSON integer and the stored coin balance.
  server_->addPlayer(player("fb-3", "Cy", 0));
  Player rich = *server_->playerByOpenid("fb-3");
  post("/userupdate", {{"user_id", std::to_string(rich.userId)}, {"coin", "900"}});
  json reply = post("/third", {{"openid", "fb-3"}, {"user_name", "Cy"}, {"game_id", "vozod2"}});
  EXPECT_TRUE(reply["data"]["user"]["user_id"].is_number_integer());
  EXPECT_EQ(reply["data"]["user"]["coin"], 900);
}

TEST_F(ProfileServerTest, NewPlayerHasAnEmptyRecordAndUploadsReadBack) {
  std::string id = std::to_string(match("fb-1", "Ann"));
  json record = get("/user/b2msg", {{"user_id", id}});
  EXPECT_EQ(record["head"]["msg"], "success");
  for (const char* field : {"high_classic", "high_plus", "high_bomb", "high_timer", "play_times"})
    EXPECT_EQ(record["data"][field], 0) << field;

  EXPECT_EQ(post("/userupdate", {{"user_id", id}, {"coin", "1250"}})["head"]["msg"], "success");
  EXPECT_EQ(post("/b2update", {{"user_id", id}, {"high_classic", "6000"}, {"high_timer", "70"}})["head"]["msg"],
            "success");
  EXPECT_EQ(post("/b2update", {{"user_id", id}, {"high_hexa", "321"}})["head"]["msg"], "success");
  EXPECT_EQ(post("/b2update", {{"user_id", id}, {"play_times", "-1"}})["head"]["msg"], "success");
  // A best never goes down: a smaller one (a game from another device) leaves the greater.
  EXPECT_EQ(post("/b2update", {{"user_id", id}, {"high_timer", "65"}})["head"]["msg"], "success");

  record = get("/user/b2msg", {{"user_id", id}});
  EXPECT_EQ(record["data"]["high_classic"], 6000);
  EXPECT_EQ(record["data"]["high_plus"], 0);
  EXPECT_EQ(record["data"]["high_timer"], 70);
  EXPECT_EQ(record["data"]["play_times"], -1);
  Player stored = *server_->player(std::stoll(id));
  EXPECT_EQ(stored.coin, 1250);
  EXPECT_EQ(stored.highHexa, 321);
}

TEST_F(ProfileServerTest, RankingOrdersPadsAndAppendsTheOwnEntry) {
  std::int64_t first = server_->addPlayer(player("a", "Ann", 500, 10, 7));
  server_->addPlayer(player("b", "Bob", 900, 30, 5));
  std::int64_t tied = server_->addPlayer(player("c", "Cy", 500, 20, 9));  // ties with Ann, registered later

  json page = rank("guest", 1);
  EXPECT_EQ(page["head"]["msg"], "success");
  ASSERT_EQ(page["data"].size(), 100u);  // the guest gets no own entry
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(page["data"][i]["user_name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Bob", "Ann", "Cy"}));
  EXPECT_EQ(page["data"][0], (json{{"rank", 1}, {"user_name", "Bob"}, {"score", 900}}));
  for (int i = 3; i < 100; ++i)
    ASSERT_EQ(page["data"][i], (json{{"rank", i + 1}, {"user_name", ""}, {"score", 0}})) << i;
  EXPECT_EQ(rank("", 1)["data"].size(), 100u);  // before the match has answered

  json own = rank(std::to_string(tied), 1);
  ASSERT_EQ(own["data"].size(), 101u);
  EXPECT_EQ(own["data"][100], (json{{"rank", 3}, {"user_name", "Cy"}, {"score", 500}}));

  // Each mode ranks by its own column: plus, then timer.
  EXPECT_EQ(rank(std::to_string(first), 2)["data"][100]["rank"], 3);
  EXPECT_EQ(rank("guest", 2)["data"][0]["user_name"], "Bob");
  EXPECT_EQ(rank("guest", 4)["data"][0]["user_name"], "Cy");
  EXPECT_EQ(rank(std::to_string(first), 4)["data"][100], (json{{"rank", 2}, {"user_name", "Ann"}, {"score", 7}}));
}

TEST_F(ProfileServerTest, OwnEntryOfAPlayerBelowTheTopHundred) {
  for (int i = 0; i < 120; ++i) server_->addPlayer(player("p" + std::to_string(i), "P", 1000 - i));
  std::int64_t late = server_->addPlayer(player("late", "Late", 890));  // after 110 better players

  json page = rank(std::to_string(late), 1);
  ASSERT_EQ(page["data"].size(), 101u);
  EXPECT_EQ(page["data"][99]["score"], 901);
  EXPECT_EQ(page["data"][100], (json{{"rank", 112}, {"user_name", "Late"}, {"score", 890}}));
}

TEST_F(ProfileServerTest, BadRequestsAreRefusedAndChangeNothing) {
  std::int64_t id = server_->addPlayer(player("fb-1", "Ann", 500, 40));
  std::string uid = std::to_string(id);
  const Player before = *server_->player(id);

  struct Case {
    const char* path;
    httplib::Params form;
  };
  const std::vector<Case> posts = {
      {"/b2update", {{"user_id", "999"}, {"high_classic", "1"}}},              // unknown user
      {"/b2update", {{"user_id", "guest"}, {"high_classic", "1"}}},            // not a server id
      {"/b2update", {{"high_classic", "1"}}},                                  // no user id
      {"/b2update", {{"user_id", uid}}},                                       // nothing to store
      {"/b2update", {{"user_id", uid}, {"high_classic", "12.5"}}},             // not integers ...
      {"/b2update", {{"user_id", uid}, {"high_classic", "+7"}}},
      {"/b2update", {{"user_id", uid}, {"high_classic", " 7"}}},
      {"/b2update", {{"user_id", uid}, {"high_classic", ""}}},
      {"/b2update", {{"user_id", uid}, {"high_classic", "9007199254740992"}}},  // past 2^53 - 1
      {"/b2update", {{"user_id", uid}, {"high_classic", "-5"}}},               // impossible score
      {"/b2update", {{"user_id", uid}, {"play_times", "-2"}}},
      {"/b2update", {{"user_id", uid}, {"high_plus", "900"}, {"high_bonus", "1"}}},  // one unknown field
      {"/b2update", {{"user_id", uid}, {"high_plus", "900"}, {"high_classic", "x"}}},  // one bad value
      {"/b2update", {{"user_id", uid}, {"high_plus", "900"}, {"high_plus", "901"}}},   // given twice
      {"/b2update", {{"user_id", uid}, {"coin", "5"}}},                        // account field
      {"/userupdate", {{"user_id", uid}, {"high_classic", "5"}}},              // record field
      {"/userupdate", {{"user_id", uid}, {"coin", "lots"}}},
      {"/third", {{"user_name", "Ann"}, {"game_id", "vozod2"}}},               // match without openid
      {"/third", {{"openid", "fb-1"}, {"game_id", "vozod2"}}},                 // without name
      {"/third", {{"openid", "fb-1"}, {"user_name", "Eve"}, {"game_id", "other"}}},
      {"/third", {{"openid", "fb-1"}, {"user_name", "Eve"}}},
      {"/third", {{"openid", ""}, {"user_name", "Eve"}, {"game_id", "vozod2"}}},
      {"/third", {{"openid", "fb-1"}, {"user_name", "Eve"}, {"game_id", "vozod2"}, {"admin", "1"}}},
      {"/third", {{"openid", "fb-1"}, {"user_name", std::string(300, 'e')}, {"game_id", "vozod2"}}},
  };
  for (const Case& c : posts) {
    json reply = post(c.path, c.form);
    std::string msg = reply["head"]["msg"].is_string() ? reply["head"]["msg"].get<std::string>() : "";
    EXPECT_TRUE(msg.rfind("fail", 0) == 0) << c.path << " " << httplib::detail::params_to_query_str(c.form)
                                           << " -> " << reply;
  }
  // A name that is not UTF-8.
  auto r = client_->Post("/third", "openid=fb-1&user_name=%FF%FE&game_id=vozod2", "application/x-www-form-urlencoded");
  ASSERT_TRUE(r);
  EXPECT_NE(json::parse(r->body)["head"]["msg"], "success");

  for (const httplib::Params& q : std::vector<httplib::Params>{{{"user_id", "999"}}, {{"user_id", "x"}}, {}})
    EXPECT_NE(get("/user/b2msg", q)["head"]["msg"], "success");
  for (const char* mode : {"0", "5", "x", "1.0"}) {
    json reply = get("/rank/b2rank", {{"user_id", uid}, {"skip", "0"}, {"limit", "100"}, {"mode", mode}});
    EXPECT_NE(reply["head"]["msg"], "success") << mode;
    EXPECT_EQ(reply["data"], json::array()) << mode;
  }
  // An id that looks like a server id but names nobody: the page, no own entry, and a failure.
  json stranger = rank("4242", 1);
  EXPECT_NE(stranger["head"]["msg"], "success");
  EXPECT_EQ(stranger["data"].size(), 100u);

  // What the transport refuses still answers in the protocol's form, saying why.
  struct Refusal {
    httplib::Result reply;
    int status;
    const char* msg;
  };
  const Refusal refusals[] = {
      {client_->Get("/nowhere"), 404, "fail: not found"},
      {client_->Post("/b2update", "user_id=" + uid + "&high_classic=" + std::string(70 * 1024, '9'),
                     "application/x-www-form-urlencoded"),
       413, "fail: request too large"},
  };
  for (const Refusal& r : refusals) {
    ASSERT_TRUE(r.reply) << r.msg;
    EXPECT_EQ(r.reply->status, r.status) << r.msg;
    EXPECT_EQ(json::parse(r.reply->body, nullptr, false)["head"]["msg"], r.msg);
  }

  const Player after = *server_->player(id);
  EXPECT_EQ(after.userName, before.userName);
  EXPECT_EQ(after.coin, before.coin);
  EXPECT_EQ(after.highClassic, before.highClassic);
  EXPECT_EQ(after.highPlus, before.highPlus);
  EXPECT_EQ(after.playTimes, before.playTimes);
  EXPECT_FALSE(server_->player(id + 1)) << "a refused match registered someone";
}

TEST_F(ProfileServerTest, NamesAreStoredLiterally) {
  const std::vector<std::string> names = {"Robert'); DROP TABLE players;--", "say \"hi\" \\ %41 &x=1", "玩家 ✓", ""};
  for (size_t i = 0; i < names.size(); ++i) {
    std::int64_t id = match("fb-" + std::to_string(i), names[i]);
    EXPECT_EQ(server_->player(id)->userName, names[i]);
    EXPECT_EQ(rank(std::to_string(id), 1)["data"][100]["user_name"], names[i]);
  }
  EXPECT_EQ(match("fb-0", "again"), server_->playerByOpenid("fb-0")->userId);  // the table is still there
}

TEST_F(ProfileServerTest, PicturesArePngsOfTheIdAndOnlyForPlainIds) {
  auto fetch = [&](const std::string& id) { return client_->Get(("/picture/" + id + ".png").c_str()); };
  auto a = fetch("fb-123_x");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->status, 200);
  EXPECT_EQ(a->get_header_value("Content-Type"), "image/png");
  SDL_Surface* picture = IMG_Load_RW(SDL_RWFromConstMem(a->body.data(), static_cast<int>(a->body.size())), 1);
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 128);
  EXPECT_EQ(picture->h, 128);
  SDL_FreeSurface(picture);

  EXPECT_EQ(fetch("fb-123_x")->body, a->body);
  EXPECT_NE(fetch("fb-124_x")->body, a->body);

  for (const char* bad : {"a.b", "a%20b", "..%2Fsecret", "%C3%A9", ""}) {
    auto r = fetch(bad);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404) << bad;
  }
  EXPECT_EQ(fetch(std::string(129, 'a'))->status, 404);
}

TEST(ProfileServerStorageTest, PlayersOutliveARestartAndDemoSeedingAddsNobodyTwice) {
  testing_support::ServerEngine engine;
  if (!engine.available()) GTEST_SKIP() << engine.skipReason();
  auto dir = std::filesystem::temp_directory_path() / ("bp-profile-server-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  profile_server::Options options = engine.options();
  if (!engine.shared()) options.database = "sqlite:" + (dir / "players.sqlite").string();
  options.demoPlayers = 30;

  std::int64_t id = 0;
  for (int run = 0; run < 2; ++run) {
    profile_server::Server server(options);
    ASSERT_TRUE(server.start());
    httplib::Client client(server.url());
    if (run == 0) {
      Player p;
      p.openid = "fb-1";
      p.userName = "Ann";
      p.highBomb = 77;
      id = server.addPlayer(p);
    }
    auto r = client.Get(("/rank/b2rank?user_id=" + std::to_string(id) + "&skip=0&limit=100&mode=3").c_str());
    ASSERT_TRUE(r);
    json page = json::parse(r->body);
    int named = 0;
    for (int i = 0; i < 100; ++i) named += page["data"][i]["user_name"] != "";
    EXPECT_EQ(named, 31) << "run " << run;
    EXPECT_EQ(page["data"][100]["score"], 77);
    server.stop();
    server.stop();
  }
  std::filesystem::remove_all(dir);
}

TEST(ProfileServerLifecycleTest, StopsRightAfterStartAndServesAgainAfterARestart) {
  profile_server::Server server;
  for (int i = 0; i < 10; ++i) {  // a stop that comes before the accept loop must still end it
    ASSERT_TRUE(server.start());
    server.stop();
    EXPECT_FALSE(server.running());
  }
  ASSERT_TRUE(server.start());
  auto r = httplib::Client(server.url()).Get("/picture/x.png");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST(ProfileServerLifecycleTest, StartTwiceAndBusyPortAreRefused) {
  profile_server::Server a;
  ASSERT_TRUE(a.start());
  EXPECT_GT(a.port(), 0);
  EXPECT_FALSE(a.start());

  profile_server::Options sameport;
  sameport.port = a.port();
  profile_server::Server b(sameport);
  std::string error;
  EXPECT_FALSE(b.start(&error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
