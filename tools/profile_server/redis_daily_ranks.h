#pragma once
// The daily puzzle's boards in Redis: one sorted set per day ("<prefix>:daily:2026-12-26"),
// a member per player (see redis_members.h), each set expiring some days after its last
// entry. PostgreSQL keeps every entry; a set that expired or was lost is rebuilt from it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile_server/redis_db.h"
#include "profile_server/redis_ranks.h"

namespace profile_server {

class RedisDailyRanks {
 public:
  // A day's set lives this long after its newest entry (or its rebuild).
  static constexpr int kKeepSeconds = 8 * 24 * 60 * 60;

  RedisDailyRanks(const std::string& url, const std::string& keyPrefix, int connections);

  // Puts the player on the day's board unless they are on it already (ZADD NX: the first
  // entry stays). One round trip.
  void add(const std::string& day, std::int64_t userId, std::int64_t score);
  // The players at places skip + 1 .. skip + limit, best first.
  std::vector<RankedId> range(const std::string& day, int skip, int limit);
  // The player's place (1 for the best), nullopt when they are not on the day's board.
  std::optional<std::int64_t> place(const std::string& day, std::int64_t userId);
  // Builds the day's set anew from all its entries, into a scratch key renamed into place.
  void rebuild(const std::string& day, const std::vector<RankedId>& entries);

  std::string key(const std::string& day) const;

 private:
  std::string prefix_;
  RedisPool pool_;
};

}  // namespace profile_server
