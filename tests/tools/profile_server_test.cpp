// The profile server over real HTTP on 127.0.0.1: match, game record, uploads, ranking,
// refusals and pictures, each checked through the replies the game reads and the stored rows.

#include <SDL_image.h>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "board/model/game.h"
#include "board/model/replay.h"
#include "board/model/rules.h"
#include "profile_server/profile_server.h"
#include "support/played_games.h"
#include "support/server_engine.h"

namespace {

using nlohmann::json;
using profile_server::Player;
using shell::GameMode;

// A game the first-fit player plays from `seed` until nothing fits: its replay and score.
struct FinishedGame {
  std::string replay;
  int score = 0;
};
FinishedGame PlayToTheEnd(GameMode mode, std::uint64_t seed, bool finish = true) {
  testing_support::PlayedGame game = testing_support::FirstFitGame(mode, seed, finish ? 1'000'000 : 3);
  return {game.replay, game.score};
}

struct Session {
  std::int64_t id = 0;
  std::string token;
};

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

  json matchReply(const std::string& openid, const std::string& name, const std::string& credential) {
    return post("/third", {{"openid", openid}, {"user_name", name}, {"game_id", "vozod2"}, {"credential", credential}});
  }
  // A match with the credential the player of `openid` uses in these tests.
  Session login(const std::string& openid, const std::string& name) {
    json reply = matchReply(openid, name, "secret of " + openid);
    EXPECT_EQ(reply["head"]["msg"], "success") << reply;
    if (!reply["data"]["user"]["user_id"].is_number_integer()) return {};
    return {reply["data"]["user"]["user_id"].get<std::int64_t>(), reply["data"]["token"].get<std::string>()};
  }
  std::int64_t match(const std::string& openid, const std::string& name) { return login(openid, name).id; }
  // An upload with a session token ("" sends none), in multipart form as the game sends
  // replays (URL-encoded forms are capped at 8 KiB).
  json upload(const std::string& path, const httplib::Params& form, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    httplib::MultipartFormDataItems parts;
    for (const auto& [name, value] : form) parts.push_back({name, value, "", ""});
    return parse(client_->Post(path.c_str(), headers, parts));
  }
  static std::string msg(const json& reply) {
    return reply["head"]["msg"].is_string() ? reply["head"]["msg"].get<std::string>() : "";
  }
  json rank(const std::string& userId, int mode) {
    return get("/rank/b2rank",
               {{"user_id", userId}, {"skip", "0"}, {"limit", "100"}, {"mode", std::to_string(mode)}});
  }
  static Player player(std::string openid, std::string name, std::int64_t classic, std::int64_t plus = 0,
                       std::int64_t timer = 0) {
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

  // The match reply carries the id as a JSON integer, the stored coin balance and a new
  // session token of 128 bits in hex.
  Session cy = login("fb-3", "Cy");
  EXPECT_EQ(msg(upload("/userupdate", {{"user_id", std::to_string(cy.id)}, {"coin", "900"}}, cy.token)), "success");
  json reply = matchReply("fb-3", "Cy", "secret of fb-3");
  EXPECT_TRUE(reply["data"]["user"]["user_id"].is_number_integer());
  EXPECT_EQ(reply["data"]["user"]["coin"], 900);
  const std::string token = reply["data"]["token"];
  EXPECT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(token, cy.token);
  // Both sessions (say, two devices) can upload.
  for (const std::string& t : {cy.token, token})
    EXPECT_EQ(msg(upload("/b2update", {{"user_id", std::to_string(cy.id)}, {"play_times", "3"}}, t)), "success");
}

TEST_F(ProfileServerTest, NewPlayerHasAnEmptyRecordAndUploadsReadBack) {
  Session ann = login("fb-1", "Ann");
  std::string id = std::to_string(ann.id);
  json record = get("/user/b2msg", {{"user_id", id}});
  EXPECT_EQ(record["head"]["msg"], "success");
  for (const char* field : {"high_classic", "high_plus", "high_bomb", "high_timer", "play_times"})
    EXPECT_EQ(record["data"][field], 0) << field;
  EXPECT_FALSE(record["data"].contains("coin")) << "the record is public; the coins are not";

  const FinishedGame classic = PlayToTheEnd(GameMode::classic, 7);
  const FinishedGame hexa = PlayToTheEnd(GameMode::hexa, 8);
  ASSERT_GT(classic.score, 0);
  EXPECT_EQ(msg(upload("/userupdate", {{"user_id", id}, {"coin", "1250"}}, ann.token)), "success");
  EXPECT_EQ(msg(upload("/b2update",
                       {{"user_id", id},
                        {"high_classic", std::to_string(classic.score)},
                        {"replay_classic", classic.replay},
                        {"high_hexa", std::to_string(hexa.score)},
                        {"replay_hexa", hexa.replay}},
                       ann.token)),
            "success");
  EXPECT_EQ(msg(upload("/b2update", {{"user_id", id}, {"play_times", "-1"}}, ann.token)), "success");
  // A best never goes down: a smaller one (a game from another device) leaves the greater,
  // and needs no replay as it changes nothing.
  EXPECT_EQ(msg(upload("/b2update", {{"user_id", id}, {"high_classic", "5"}}, ann.token)), "success");

  record = get("/user/b2msg", {{"user_id", id}});
  EXPECT_EQ(record["data"]["high_classic"], classic.score);
  EXPECT_EQ(record["data"]["high_plus"], 0);
  EXPECT_EQ(record["data"]["play_times"], -1);
  Player stored = *server_->player(ann.id);
  EXPECT_EQ(stored.coin, 1250);
  EXPECT_EQ(stored.highHexa, hexa.score);
}

// Each way another client could take over or raise a player's record, sent as such a client
// would: every one is refused and the victim's row stays as it was.
TEST_F(ProfileServerTest, AttacksOnAnotherPlayersAccountFail) {
  profile_server::Options withDemo;
  withDemo.demoPlayers = 1;
  startServer(withDemo);
  const std::string demoName = server_->playerByOpenid("demo-1")->userName;
  Session victim = login("fb-victim", "Vic");
  Session mallory = login("fb-mallory", "Mal");
  const std::string vid = std::to_string(victim.id);
  const FinishedGame game = PlayToTheEnd(GameMode::classic, 11);
  ASSERT_EQ(msg(upload("/userupdate", {{"user_id", vid}, {"coin", "300"}}, victim.token)), "success");
  const Player before = *server_->player(victim.id);

  struct Attack {
    const char* what;
    const char* path;
    httplib::Params form;
    std::string token;
  };
  const std::vector<Attack> attacks = {
      {"raise a best without a session", "/b2update", {{"user_id", vid}, {"high_classic", "2147483647"}}, ""},
      {"raise a best with one's own session", "/b2update", {{"user_id", vid}, {"high_classic", "2147483647"}},
       mallory.token},
      {"upload a real replay into another's record", "/b2update",
       {{"user_id", vid}, {"high_classic", std::to_string(game.score)}, {"replay_classic", game.replay}},
       mallory.token},
      {"give coins without a session", "/userupdate", {{"user_id", vid}, {"coin", "1000000"}}, ""},
      {"give coins with a made-up token", "/userupdate", {{"user_id", vid}, {"coin", "1000000"}},
       std::string(32, '0')},
      {"give coins with the token's hash", "/userupdate", {{"user_id", vid}, {"coin", "1000000"}},
       before.credentialHash},
      {"match another's openid without a credential", "/third",
       {{"openid", "fb-victim"}, {"user_name", "Owned"}, {"game_id", "vozod2"}}, ""},
      {"match another's openid with a guessed credential", "/third",
       {{"openid", "fb-victim"}, {"user_name", "Owned"}, {"game_id", "vozod2"}, {"credential", "secret of fb-mallory"}},
       ""},
      {"match a generated player's openid", "/third",
       {{"openid", "demo-1"}, {"user_name", "Owned"}, {"game_id", "vozod2"}, {"credential", "anything"}}, ""},
  };
  for (const Attack& a : attacks) {
    json reply = upload(a.path, a.form, a.token);
    EXPECT_EQ(msg(reply).rfind("fail: ", 0), 0u) << a.what << " -> " << reply;
    EXPECT_FALSE(reply.contains("data")) << a.what << ": a refused match reveals nothing";
  }
  const Player after = *server_->player(victim.id);
  EXPECT_EQ(after.userName, "Vic");
  EXPECT_EQ(after.coin, 300);
  EXPECT_EQ(after.highClassic, 0);
  EXPECT_EQ(server_->playerByOpenid("demo-1")->userName, demoName);
  // The victim still logs in and uploads with their own credential.
  EXPECT_EQ(login("fb-victim", "Vic").id, victim.id);
}

// A best enters the record only with the replay of the game that made it, replayed by the
// game's own rules; every forged or altered replay is refused and logged.
TEST_F(ProfileServerTest, ForgedAndAlteredReplaysAreRefusedAndLogged) {
  // The server's threads may still log after this body ends (the fixture stops the server
  // later), so the lines live as long as the logger does.
  struct Log {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  auto log = std::make_shared<Log>();
  profile_server::Options options;
  options.log = [log](const std::string& line) {
    std::lock_guard lock(log->mutex);
    log->lines.push_back(line);
  };
  startServer(options);
  Session ann = login("fb-1", "Ann");
  const std::string id = std::to_string(ann.id);
  const FinishedGame game = PlayToTheEnd(GameMode::classic, 21);
  const FinishedGame unfinished = PlayToTheEnd(GameMode::classic, 21, false);
  const FinishedGame plus = PlayToTheEnd(GameMode::plus, 21);
  ASSERT_GT(game.score, 100);

  // The same replay with one text changed: the first `from` after `after` becomes `to`.
  auto edited = [&](const std::string& after, const std::string& from, const std::string& to) {
    std::string text = game.replay;
    size_t at = text.find(from, text.find(after));
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // The same replay with its inputs changed by `change`.
  auto withEvents = [&](const std::function<void(json&)>& change) {
    json replay = json::parse(game.replay);
    change(replay["events"]);
    return replay.dump();
  };
  struct Forgery {
    const char* what;
    std::string claimed;
    std::string replay;  // "" sends none
    const char* reason;  // part of the refusal
  };
  const std::string score = std::to_string(game.score);
  const std::vector<Forgery> forgeries = {
      {"no replay", score, "", "needs the game's replay"},
      {"a score above the replay's", std::to_string(game.score + 1000), game.replay, "score is"},
      {"the replay's own score raised too", std::to_string(game.score + 1000),
       edited("\"score\"", score, std::to_string(game.score + 1000)), "replay"},
      {"another seed", score, edited("\"seed\"", "\"21\"", "\"22\""), "replay"},
      {"a placement moved", score, withEvents([](json& e) { e[1][4] = (e[1][4].get<int>() + 1) % 9; }), "replay"},
      {"a placement left out", score, withEvents([](json& e) { e.erase(e.begin() + 2); }), "replay"},
      {"a game still going", std::to_string(unfinished.score), unfinished.replay, "has not ended"},
      {"another mode's game", std::to_string(plus.score), plus.replay, "mode plus"},
      {"not a replay", "500", "{\"format\":\"blockpuzzle-replay\"}", "does not read"},
  };
  for (const Forgery& f : forgeries) {
    httplib::Params form = {{"user_id", id}, {"high_classic", f.claimed}};
    if (!f.replay.empty()) form.emplace("replay_classic", f.replay);
    const std::string reply = msg(upload("/b2update", form, ann.token));
    EXPECT_EQ(reply.rfind("fail: ", 0), 0u) << f.what;
    EXPECT_NE(reply.find(f.reason), std::string::npos) << f.what << ": " << reply;
  }
  EXPECT_EQ(server_->player(ann.id)->highClassic, 0);
  {
    std::lock_guard lock(log->mutex);
    int logged = 0;
    for (const std::string& line : log->lines) logged += line.rfind("refused the classic replay of user " + id, 0) == 0;
    EXPECT_EQ(logged, static_cast<int>(forgeries.size()) - 1) << "each replay refused is logged (not the missing one)";
  }
  // The true replay is taken, and the leaderboard shows it.
  EXPECT_EQ(msg(upload("/b2update", {{"user_id", id}, {"high_classic", score}, {"replay_classic", game.replay}},
                       ann.token)),
            "success");
  EXPECT_EQ(rank(id, 1)["data"][0], (json{{"rank", 1}, {"user_name", "Ann"}, {"score", game.score}}));
}

// Scores and coins are 64-bit on the way in, in the store and on the way out; names lose the
// characters that would hide or reorder text around them.
TEST_F(ProfileServerTest, BigValuesSurviveAndNamesAreCleaned) {
  Player rich = player("fb-rich", "Rich", 9'999'999'999);
  rich.coin = 9'999'999'999;
  std::int64_t id = server_->addPlayer(rich);
  EXPECT_EQ(rank(std::to_string(id), 1)["data"][0]["score"], 9'999'999'999);
  Session s = login("fb-2", "Two");
  EXPECT_EQ(msg(upload("/userupdate", {{"user_id", std::to_string(s.id)}, {"coin", "9007199254740991"}}, s.token)),
            "success");
  EXPECT_EQ(matchReply("fb-2", "Two", "secret of fb-2")["data"]["user"]["coin"], 9'007'199'254'740'991);

  struct Name {
    std::string sent, kept;
  };
  const std::vector<Name> names = {
      {std::string("Ann\0Admin", 9), "AnnAdmin"},
      {"Tab\tNew\nLine\x7f", "TabNewLine"},
      {"\xC2\x85Next\xC2\x9F", "Next"},                            // C1 controls
      {"Eve\xE2\x80\xAEnimda", "Evenimda"},                        // right-to-left override
      {"\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8F\xD8\x9C", "x"},          // isolates and marks
      {"Zoë 玩家 ✓", "Zoë 玩家 ✓"},                                  // letters stay
  };
  for (size_t i = 0; i < names.size(); ++i) {
    json reply = matchReply("fb-name-" + std::to_string(i), names[i].sent, "k");
    EXPECT_EQ(reply["data"]["user"]["user_name"], names[i].kept) << i;
    EXPECT_EQ(server_->playerByOpenid("fb-name-" + std::to_string(i))->userName, names[i].kept) << i;
  }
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

TEST_F(ProfileServerTest, ALaterMatchRenamesThePlayerOnTheLeaderboard) {
  std::int64_t id = server_->addPlayer(player("fb-r", "Old", 700));
  ASSERT_EQ(rank("guest", 1)["data"][0]["user_name"], "Old");
  EXPECT_EQ(matchReply("fb-r", "New", "k")["head"]["msg"], "success");
  EXPECT_EQ(rank("guest", 1)["data"][0], (json{{"rank", 1}, {"user_name", "New"}, {"score", 700}}));
  EXPECT_EQ(rank(std::to_string(id), 1)["data"][100], (json{{"rank", 1}, {"user_name", "New"}, {"score", 700}}));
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
  server_->addPlayer(player("fb-1", "Ann", 500, 40));
  auto [id, token] = login("fb-1", "Ann");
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
      {"/third", {{"user_name", "Ann"}, {"game_id", "vozod2"}, {"credential", "k"}}},  // match without openid
      {"/third", {{"openid", "fb-9"}, {"game_id", "vozod2"}, {"credential", "k"}}},    // without name
      {"/third", {{"openid", "fb-9"}, {"user_name", "Eve"}, {"game_id", "other"}, {"credential", "k"}}},
      {"/third", {{"openid", "fb-9"}, {"user_name", "Eve"}, {"credential", "k"}}},
      {"/third", {{"openid", "fb-9"}, {"user_name", "Eve"}, {"game_id", "vozod2"}}},  // without credential
      {"/third", {{"openid", "fb-9"}, {"user_name", "Eve"}, {"game_id", "vozod2"}, {"credential", ""}}},
      {"/third", {{"openid", "fb-9"}, {"user_name", "Eve"}, {"game_id", "vozod2"}, {"credential", std::string(600, 'k')}}},
      {"/third", {{"openid", ""}, {"user_name", "Eve"}, {"game_id", "vozod2"}, {"credential", "k"}}},
      {"/third", {{"openid", "fb-9"}, {"user_name", "Eve"}, {"game_id", "vozod2"}, {"credential", "k"}, {"admin", "1"}}},
      {"/third", {{"openid", "fb-9"}, {"user_name", std::string(300, 'e')}, {"game_id", "vozod2"}, {"credential", "k"}}},
  };
  for (const Case& c : posts) {
    json reply = upload(c.path, c.form, token);
    std::string msg = reply["head"]["msg"].is_string() ? reply["head"]["msg"].get<std::string>() : "";
    EXPECT_TRUE(msg.rfind("fail", 0) == 0) << c.path << " " << httplib::detail::params_to_query_str(c.form)
                                           << " -> " << reply;
  }
  // A name that is not UTF-8.
  auto r = client_->Post("/third", "openid=fb-1&user_name=%FF%FE&game_id=vozod2&credential=secret%20of%20fb-1",
                         "application/x-www-form-urlencoded");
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
      {client_->Post("/b2update", "user_id=" + uid + "&high_classic=" + std::string(3 * 1024 * 1024, '9'),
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
  EXPECT_FALSE(server_->playerByOpenid("fb-9")) << "a refused match registered someone";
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

// A players file of the first version (no credentials) opens: its players keep their record
// and prove their account with the first credential they send. Neither credentials nor session
// tokens are ever in the file in the clear.
TEST(ProfileServerStorageTest, AFirstVersionFileOpensAndNoSecretIsStoredInTheClear) {
  auto dir = std::filesystem::temp_directory_path() / ("bp-profile-v1-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "players.sqlite").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE players (user_id INTEGER PRIMARY KEY AUTOINCREMENT, openid TEXT NOT NULL UNIQUE, "
                           "user_name TEXT NOT NULL, coin INTEGER NOT NULL DEFAULT 0, high_classic INTEGER NOT NULL "
                           "DEFAULT 0, high_plus INTEGER NOT NULL DEFAULT 0, high_bomb INTEGER NOT NULL DEFAULT 0, "
                           "high_hexa INTEGER NOT NULL DEFAULT 0, high_timer INTEGER NOT NULL DEFAULT 0, play_times "
                           "INTEGER NOT NULL DEFAULT 0); INSERT INTO players (openid, user_name, coin, high_classic) "
                           "VALUES ('fb-old', 'Old', 70, 900); PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string credential = "the old player's own secret";
  std::string token;
  {
    profile_server::Options options;
    options.database = file;
    profile_server::Server server(options);
    ASSERT_TRUE(server.start());
    httplib::Client client(server.url());
    auto match = [&](const std::string& secret) {
      auto r = client.Post("/third", httplib::Params{{"openid", "fb-old"}, {"user_name", "Old"}, {"game_id", "vozod2"},
                                                     {"credential", secret}});
      return r ? json::parse(r->body, nullptr, false) : json();
    };
    json first = match(credential);
    ASSERT_EQ(first["head"]["msg"], "success");
    EXPECT_EQ(first["data"]["user"]["coin"], 70);
    token = first["data"]["token"];
    EXPECT_EQ(match("someone else's guess")["head"]["msg"], "fail: credential does not match");
    EXPECT_EQ(server.playerByOpenid("fb-old")->highClassic, 900);
    server.stop();
  }
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string all = bytes;
  for (const char* side : {"-wal", "-shm"}) {
    std::ifstream more(file + side, std::ios::binary);
    all.append((std::istreambuf_iterator<char>(more)), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(all.find("fb-old"), std::string::npos) << "the test reads the stored bytes";
  EXPECT_EQ(all.find(credential), std::string::npos);
  EXPECT_EQ(all.find(token), std::string::npos);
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

// --- connections: idle, slow and greedy clients cannot hold the others up ---

// A TCP connection to 127.0.0.1:port that sends `text` (maybe nothing) and then waits.
int OpenConnection(int port, const std::string& text = "") {
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  if (!text.empty()) {
    EXPECT_EQ(::send(sock, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  }
  return sock;
}

// True when the server closes `sock` within `seconds` (whatever it sent before).
bool ClosedByServerWithin(int sock, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  char buffer[4096];
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{sock, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0 && ::recv(sock, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

// The longest of `count` leaderboard requests, each on a new connection.
std::chrono::milliseconds SlowestOf(int count, const std::string& url) {
  std::chrono::milliseconds slowest{0};
  for (int i = 0; i < count; ++i) {
    httplib::Client client(url);
    const auto start = std::chrono::steady_clock::now();
    auto r = client.Get("/rank/b2rank?mode=1");
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(r && r->status == 200);
    slowest = std::max(slowest, took);
  }
  return slowest;
}

TEST(ProfileServerConnectionsTest, IdleAndSlowConnectionsLeaveOtherRequestsQuick) {
  profile_server::Server server;
  ASSERT_TRUE(server.start());
  std::vector<int> held;
  for (int i = 0; i < 60; ++i) held.push_back(OpenConnection(server.port()));  // connected, silent
  // A few more that send half a request and stall: each holds a worker until its deadline.
  for (int i = 0; i < 6; ++i) held.push_back(OpenConnection(server.port(), "GET /rank/b2rank?mode=1 HTTP/1.1\r\nHo"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Without the hub these wait for the held ones' timeouts: seconds. The goal (50 ms) is
  // measured by the load benchmark; a loaded test machine gets a margin here.
  EXPECT_LT(SlowestOf(20, server.url()).count(), 500);
  // Stopping does not wait for the stalled requests' deadlines either.
  const auto stopping = std::chrono::steady_clock::now();
  server.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(3));
  for (int sock : held) ::close(sock);
}

TEST(ProfileServerConnectionsTest, CapsTimeoutsAndTheRateLimitHold) {
  profile_server::Options options;
  options.limits.perAddress = 3;
  options.limits.idleSeconds = 0.3;
  options.limits.requestSeconds = 0.5;
  options.limits.keepAliveRequests = 3;
  options.limits.requestsPerSecond = 0.5;
  options.limits.burst = 10;
  profile_server::Server server(options);
  ASSERT_TRUE(server.start());

  // An idle connection is let go after the idle time; one that stalls mid-request after the
  // request's deadline.
  int idle = OpenConnection(server.port());
  int stalled = OpenConnection(server.port(), "POST /b2update HTTP/1.1\r\nContent-Length: 100\r\n\r\nuser_id=");
  EXPECT_TRUE(ClosedByServerWithin(idle, 3));
  EXPECT_TRUE(ClosedByServerWithin(stalled, 3));
  ::close(idle);
  ::close(stalled);

  // Three connections from one address are open: a fourth is closed at once.
  std::vector<int> three;
  for (int i = 0; i < 3; ++i) three.push_back(OpenConnection(server.port(), "GET /rank/b2rank?mode=1 HTTP/1.1\r\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int fourth = OpenConnection(server.port());
  EXPECT_TRUE(ClosedByServerWithin(fourth, 0.2));
  ::close(fourth);
  for (int sock : three) ::close(sock);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // their deadlines pass

  // A kept-alive connection is closed after its third request.
  httplib::Client client(server.url());
  client.set_keep_alive(true);
  std::vector<std::string> connectionHeaders;
  for (int i = 0; i < 3; ++i) {
    auto r = client.Get("/rank/b2rank?mode=1");
    ASSERT_TRUE(r);
    connectionHeaders.push_back(r->get_header_value("Connection"));
  }
  EXPECT_NE(connectionHeaders[1], "close");
  EXPECT_EQ(connectionHeaders[2], "close");

  // Deep pages stop at place 10,000.
  EXPECT_EQ(client.Get("/rank/b2rank?mode=1&skip=10000&limit=1")->status, 200);
  auto deep = client.Get("/rank/b2rank?mode=1&skip=10001&limit=1");
  EXPECT_EQ(json::parse(deep->body)["head"]["msg"], "fail: skip must be 0 to 10000");

  // Five of the burst of 10 are spent above: of eight more, some are turned away.
  int refused = 0;
  for (int i = 0; i < 8; ++i) {
    auto r = client.Get("/rank/b2rank?mode=1");
    ASSERT_TRUE(r);
    if (r->status == 429) {
      ++refused;
      EXPECT_EQ(json::parse(r->body)["head"]["msg"], "fail: too many requests");
    }
  }
  EXPECT_GE(refused, 2);
  EXPECT_LE(refused, 4);
}

}  // namespace
