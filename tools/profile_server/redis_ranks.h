#pragma once
// The leaderboard in Redis: one sorted set per ranked mode, a member per player. Redis orders
// equal scores by member, descending in ZREVRANGE, so the member is the player's id counted
// down from a fixed base with a fixed width: the earlier registration (smaller id) has the
// greater member and comes first among equal scores, as in the SQL order (score DESC, id ASC).
// Scores are exact in Redis's doubles up to kMaxStoredValue (2^53 - 1).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile_server/redis_db.h"
#include "profile_server/redis_members.h"

namespace profile_server {

enum class RankMode;

// A page of a set and one player's place and score in it, read together.
struct RankedPage {
  std::vector<RankedId> ids;
  // Both nullopt when no player was asked or the player is not in the set.
  std::optional<std::int64_t> place, score;
  std::vector<RedisReply> also;  // the replies to `alsoAsk`, in order
};

class RedisRanks {
 public:
  // `keyPrefix` names this deployment's sets ("<prefix>:rank:classic", ...).
  RedisRanks(RedisPool& pool, const std::string& keyPrefix);

  // Raises the player's score in the modes given (ZADD GT: a lower score leaves it as it is);
  // a player not in a set yet is added. One round trip.
  void raise(std::int64_t userId, const std::vector<std::pair<RankMode, std::int64_t>>& scores);
  // The players at places skip + 1 .. skip + limit, best first.
  std::vector<RankedId> range(RankMode mode, int skip, int limit);
  // The player's place (1 for the best), nullopt when the player is not in the set.
  std::optional<std::int64_t> place(RankMode mode, std::int64_t userId);
  // range() and, when `userId` is given, place() and the player's score in one round trip
  // (a pipeline), with the commands of `alsoAsk` after them.
  RankedPage pageAndPlace(RankMode mode, int skip, int limit, std::optional<std::int64_t> userId,
                          const std::vector<std::vector<std::string>>& alsoAsk = {});
  bool exists(RankMode mode);

  // Builds the mode's set anew from `next` (called until it returns an empty page) into a
  // scratch key, then puts it in place in one step, so readers never see half a set.
  void rebuild(RankMode mode, const std::function<std::vector<RankedId>()>& next);

  std::string key(RankMode mode) const;

 private:
  std::string prefix_;
  RedisPool& pool_;
};

}  // namespace profile_server
