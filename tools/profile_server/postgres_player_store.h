#pragma once
// The engine for several server processes: accounts, records, sessions and the history of
// bests in PostgreSQL, the ranks in Redis sorted sets (RedisRanks) with a copy of the players'
// names beside them (RedisNames), so that a leaderboard request is answered by Redis alone,
// mostly in one round trip. The process keeps no state
// of its own beyond its pools of connections, so any number of servers against the same
// PostgreSQL and Redis answer the same.
//
// PostgreSQL holds the truth; Redis follows it. A best is stored in PostgreSQL first, then
// raised in Redis (ZADD GT, so replays of the same raise are harmless). A rank set that is
// missing (a new Redis, or one that lost its data) is rebuilt from PostgreSQL, and a player
// missing from a set is added when their rank is asked.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "profile_server/pg_db.h"
#include "profile_server/player_store.h"
#include "profile_server/name_cache.h"
#include "profile_server/redis_names.h"
#include "profile_server/redis_daily_ranks.h"
#include "profile_server/redis_ranks.h"

namespace profile_server {

class PostgresPlayerStore final : public PlayerStore {
 public:
  // `databaseUrl`: postgresql://...; `ranksUrl`: redis://... Creates the tables when missing
  // and rebuilds missing rank sets. Throws std::runtime_error when either cannot be reached.
  PostgresPlayerStore(const std::string& databaseUrl, const std::string& ranksUrl);
  ~PostgresPlayerStore() override;

  std::optional<std::int64_t> registerPlayer(const std::string& openid, const std::string& userName,
                                             const std::string& credentialHash) override;
  bool rename(std::int64_t userId, const std::string& userName) override;
  bool claimCredential(std::int64_t userId, const std::string& credentialHash) override;
  std::optional<Player> find(std::int64_t userId) const override;
  std::optional<Player> findByOpenid(const std::string& openid) const override;
  bool update(std::int64_t userId, const PlayerUpdate& update) override;
  std::int64_t add(const Player& player) override;
  void addSession(std::int64_t userId, const std::string& tokenHash, std::int64_t at, int keepNewest) override;
  std::vector<std::string> sessionHashes(std::int64_t userId, std::int64_t notBefore) const override;
  void recordBest(const AcceptedBest& best) override;
  std::vector<AcceptedBest> bests(std::int64_t userId) const override;
  void recordRefusedReplay(const RefusedReplay& refused) override;
  std::vector<RefusedReplay> refusedReplays(int limit) const override;
  std::vector<RankEntry> top(RankMode mode, int skip, int limit) const override;
  std::optional<RankEntry> rankOf(RankMode mode, std::int64_t userId) const override;
  Leaderboard leaderboard(RankMode mode, int skip, int limit, std::optional<std::int64_t> userId) const override;
  bool recordDailyEntry(const DailyEntry& entry) override;
  std::vector<RankEntry> dailyTop(const std::string& day, int skip, int limit) const override;
  std::optional<RankEntry> dailyRankOf(const std::string& day, std::int64_t userId) const override;
  int seedDemoPlayers(int count) override;

 private:
  // Rebuilds the mode's rank set from PostgreSQL when Redis has none.
  void ensureRanks(RankMode mode) const;
  void rebuildRanks(RankMode mode) const;
  // Copies every player's name into Redis, keeping those it has.
  void fillNames() const;

  // The daily boards (postgres_daily_boards.cpp): their tables and statements, and the
  // rebuild of a day's set from PostgreSQL when Redis has none.
  static void CreateDailyTables(PgConnection& c);
  static void PrepareDaily(PgConnection& c);
  void rebuildDaily(const std::string& day) const;

  // The player's entry at `place` from Redis; when Redis has no place for them (a lost set, or
  // a server stopped between the two writes) the set is mended first.
  RankEntry placed(RankMode mode, std::int64_t userId, std::string name, std::int64_t score,
                   std::optional<std::int64_t> place) const;

  // The names of `ids` from Redis, those it lacks from PostgreSQL (and then filled in); an id
  // nobody has is left out.
  std::unordered_map<std::int64_t, std::string> names(const std::vector<std::int64_t>& ids) const;

  std::unique_ptr<PgPool> db_;
  std::unique_ptr<RedisPool> redis_;
  std::unique_ptr<RedisRanks> ranks_;
  std::unique_ptr<RedisNames> names_;
  // Names read from Redis, good while its names version stays the same (not state of the
  // process's own: see name_cache.h).
  mutable NameCache nameCache_;
  std::unique_ptr<RedisDailyRanks> dailyRanks_;
};

}  // namespace profile_server
