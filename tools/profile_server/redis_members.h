#pragma once
// How a player stands in a Redis sorted set of ranks (the modes' sets and the daily boards):
// Redis orders equal scores by member, descending in ZREVRANGE, so the member is the player's
// id counted down from a fixed base in a fixed width. The earlier registration (smaller id)
// has the greater member and comes first among equal scores, as in SQL's (score DESC, id ASC).

#include <cstdint>
#include <string>
#include <vector>

namespace profile_server {

// The member of player `userId`: 18 digits.
std::string RankMember(std::int64_t userId);
// The player of a member; throws std::runtime_error for a text that is not one.
std::int64_t RankMemberUserId(const std::string& member);
// A score as Redis sends it (a double's text), as the integer it stands for.
std::int64_t RankScoreOf(const std::string& text);

struct RankedId {
  std::int64_t userId = 0;
  std::int64_t score = 0;
};

// A key of its own beside `key` for building a set before it is renamed over `key`, so
// readers never see a half-filled set.
std::string ScratchKeyFor(const std::string& key);
// The ZADD commands that put `entries` into `key`, a bounded number of pairs a command.
std::vector<std::vector<std::string>> ZaddCommands(const std::string& key, const std::vector<RankedId>& entries);

}  // namespace profile_server
