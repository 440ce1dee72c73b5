// The profile server's storage engines (SQLite; PostgreSQL + Redis): ranks against a plain
// sort of the scores, servers sharing one storage, and rank sets rebuilt after Redis lost them.
// Each test runs on the run's engine (support/server_engine.h).

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "profile_server/player_store.h"
#include "profile_server/profile_server.h"
#include "support/child_process.h"
#include "support/server_engine.h"

namespace {

using profile_server::Player;
using profile_server::PlayerUpdate;
using profile_server::RankMode;

// The order the leaderboard promises: score descending, then earlier registration first.
struct Expected {
  std::int64_t userId;
  std::int64_t score;
  std::string name;
};
std::vector<Expected> Sorted(std::vector<Expected> rows) {
  std::sort(rows.begin(), rows.end(), [](const Expected& a, const Expected& b) {
    return a.score != b.score ? a.score > b.score : a.userId < b.userId;
  });
  return rows;
}

TEST(ProfileEngineTest, RanksMatchAPlainSortAfterRaisesAndIgnoredDrops) {
  testing_support::ServerEngine engine;
  if (!engine.available()) GTEST_SKIP() << engine.skipReason();
  auto o = engine.options();
  testing_support::TempDir dir;  // SQLite in a file: its reads go through the reader connections
  if (!engine.shared()) o.database = "sqlite:" + dir.path() + "/players.sqlite";
  auto store = profile_server::OpenPlayerStore({o.database, o.ranks});

  // Enough players for the SQLite engine's rank order to span several blocks, with few
  // distinct scores, so most places are decided by the registration order.
  std::mt19937 random(7);
  std::vector<Expected> classic, timer;
  for (int i = 0; i < 2600; ++i) {
    Player p;
    p.openid = "p" + std::to_string(i);
    p.userName = "P" + std::to_string(i);
    p.highClassic = random() % 12;
    p.highTimer = i % 3 == 0 ? 0 : random() % 5;
    std::int64_t id = store->add(p);
    classic.push_back({id, p.highClassic, p.userName});
    timer.push_back({id, p.highTimer, p.userName});
  }
  if (auto id = store->registerPlayer("late", "Late", "")) {  // registered with a record of 0
    classic.push_back({*id, 0, "Late"});
    timer.push_back({*id, 0, "Late"});
  }
  // Uploads: some raise, some would lower (ignored: a best never goes down).
  for (int n = 0; n < 600; ++n) {
    Expected& c = classic[random() % classic.size()];
    std::int64_t value = random() % 16;
    PlayerUpdate u;
    u.highClassic = value;
    ASSERT_TRUE(store->update(c.userId, u));
    c.score = std::max(c.score, value);
  }

  struct Case {
    RankMode mode;
    std::vector<Expected>* rows;
  };
  for (const Case& c : {Case{RankMode::Classic, &classic}, Case{RankMode::Timer, &timer}}) {
    std::vector<Expected> want = Sorted(*c.rows);
    for (int skip : {0, 1, 37, 1000, 2047, 2500, 2550, 2601, 3000}) {
      auto page = store->top(c.mode, skip, 100);
      size_t expectedSize = skip < static_cast<int>(want.size()) ? std::min<size_t>(100, want.size() - skip) : 0;
      ASSERT_EQ(page.size(), expectedSize) << "skip " << skip;
      for (size_t i = 0; i < page.size(); ++i) {
        const Expected& e = want[skip + i];
        ASSERT_EQ(page[i].rank, static_cast<std::int64_t>(skip + i + 1));
        ASSERT_EQ(page[i].userName, e.name) << "place " << skip + i + 1;
        ASSERT_EQ(page[i].score, e.score) << "place " << skip + i + 1;
      }
    }
    for (size_t i = 0; i < want.size(); i += (i % 97 == 0 ? 1 : 5)) {
      auto own = store->rankOf(c.mode, want[i].userId);
      ASSERT_TRUE(own);
      ASSERT_EQ(own->rank, static_cast<std::int64_t>(i + 1)) << want[i].name;
      ASSERT_EQ(own->score, want[i].score) << want[i].name;
    }
  }
  EXPECT_FALSE(store->rankOf(RankMode::Classic, 999'999));
}

// Servers that share a storage: what one stored, the other answers, byte for byte.
TEST(ProfileEngineTest, TwoServersOnOneStorageAnswerTheSame) {
  testing_support::ServerEngine engine;
  if (!engine.available()) GTEST_SKIP() << engine.skipReason();
  if (!engine.shared()) GTEST_SKIP() << "the embedded SQLite engine serves one server process";
  profile_server::Server a(engine.options()), b(engine.options());
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  httplib::Client ca(a.url()), cb(b.url());

  std::vector<std::string> ids;
  for (int i = 0; i < 40; ++i) {
    httplib::Client& via = i % 2 ? cb : ca;
    auto r = via.Post("/third", httplib::Params{{"openid", "o" + std::to_string(i)}, {"user_name", "N" + std::to_string(i)},
                                                 {"game_id", profile_server::kGameId},
                                                 {"credential", "secret-" + std::to_string(i)}});
    ASSERT_TRUE(r);
    auto reply = nlohmann::json::parse(r->body);
    ASSERT_EQ(reply["head"]["msg"], "success") << r->body;
    ids.push_back(std::to_string(reply["data"]["user"]["user_id"].get<std::int64_t>()));
  }
  for (int i = 0; i < 40; ++i) {
    Player p;
    p.openid = "s" + std::to_string(i);
    p.userName = "S" + std::to_string(i);
    p.highClassic = (i * 37) % 11;
    p.highBomb = i % 4;
    ids.push_back(std::to_string((i % 2 ? b : a).addPlayer(p)));
  }
  // The same openid through the other server is the same player, now with another name.
  auto again = cb.Post("/third", httplib::Params{{"openid", "o0"},
                                                {"user_name", "N0 renamed"},
                                                {"game_id", profile_server::kGameId},
                                                {"credential", "secret-0"}});
  ASSERT_TRUE(again);
  EXPECT_EQ(nlohmann::json::parse(again->body)["data"]["user"]["user_id"].dump(), ids[0]);

  for (const std::string& id : {ids[0], ids[7], ids[45], ids[79], std::string("guest")})
    for (int mode = 1; mode <= 4; ++mode)
      for (const char* skip : {"0", "30"}) {
        std::string path = "/rank/b2rank?user_id=" + id + "&skip=" + skip + "&limit=100&mode=" + std::to_string(mode);
        auto ra = ca.Get(path.c_str());
        auto rb = cb.Get(path.c_str());
        ASSERT_TRUE(ra && rb) << path;
        EXPECT_EQ(ra->body, rb->body) << path;
        EXPECT_EQ(nlohmann::json::parse(ra->body)["head"]["msg"], "success") << path;
      }
  EXPECT_EQ(a.player(std::stoll(ids[45]))->highClassic, b.player(std::stoll(ids[45]))->highClassic);
  auto own = ca.Get(("/rank/b2rank?user_id=" + ids[0] + "&skip=0&limit=100&mode=1").c_str());
  ASSERT_TRUE(own);
  EXPECT_EQ(nlohmann::json::parse(own->body)["data"][100]["user_name"], "N0 renamed");

  // A rename through one server shows at once on the other's pages, which it read before.
  auto renamed = cb.Post("/third", httplib::Params{{"openid", "o1"},
                                                  {"user_name", "N1 renamed"},
                                                  {"game_id", profile_server::kGameId},
                                                  {"credential", "secret-1"}});
  ASSERT_TRUE(renamed);
  auto pa = ca.Get("/rank/b2rank?user_id=guest&skip=0&limit=100&mode=1");
  auto pb = cb.Get("/rank/b2rank?user_id=guest&skip=0&limit=100&mode=1");
  ASSERT_TRUE(pa && pb);
  EXPECT_EQ(pa->body, pb->body);
  EXPECT_NE(pa->body.find("\"N1 renamed\""), std::string::npos) << pa->body;
}

TEST(ProfileEngineTest, RankSetsLostByRedisAreRebuiltFromTheDatabase) {
  testing_support::ServerEngine engine;
  if (!engine.available()) GTEST_SKIP() << engine.skipReason();
  if (!engine.shared()) GTEST_SKIP() << "ranks live in Redis only with PostgreSQL + Redis";
  auto o = engine.options();
  std::vector<std::string> before;
  std::vector<std::int64_t> ids;
  auto pages = [&](profile_server::PlayerStore& store) {
    std::vector<std::string> out;
    for (int mode = 1; mode <= 4; ++mode) {
      for (const auto& e : store.top(static_cast<RankMode>(mode), 0, 100))
        out.push_back(std::to_string(e.rank) + " " + e.userName + " " + std::to_string(e.score));
      for (std::int64_t id : ids) out.push_back(std::to_string(store.rankOf(static_cast<RankMode>(mode), id)->rank));
    }
    return out;
  };
  {
    auto store = profile_server::OpenPlayerStore({o.database, o.ranks});
    for (int i = 0; i < 50; ++i) {
      Player p;
      p.openid = "r" + std::to_string(i);
      p.userName = "R" + std::to_string(i);
      p.highClassic = i % 6;
      p.highPlus = 50 - i;
      p.highTimer = i % 2;
      ids.push_back(store->add(p));
    }
    before = pages(*store);
    // Lost while serving: the next reads mend the sets.
    engine.forgetRedisData();
    EXPECT_EQ(pages(*store), before);
    engine.forgetRedisData();
  }
  // Lost while no server ran: the next server rebuilds them as it opens.
  auto store = profile_server::OpenPlayerStore({o.database, o.ranks});
  EXPECT_EQ(pages(*store), before);
}

}  // namespace
