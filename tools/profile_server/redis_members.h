#pragma once
// How a player stands in a Redis sorted set of ranks (the modes' sets and the daily boards):
// Redis orders equal scores by member, descending in ZREVRANGE, so the member is the player's
// id counted down from a fixed base in a fixed width. The earlier registration (smaller id)
// has the greater member and comes first among equal scores, as in SQL's (score DESC, id ASC).

#include <cstdint>
#include <string>

namespace profile_server {

// The member of player `userId`: 18 digits.
std::string RankMember(std::int64_t userId);
// The player of a member; throws std::runtime_error for a text that is not one.
std::int64_t RankMemberUserId(const std::string& member);
// A score as Redis sends it (a double's text), as the integer it stands for.
std::int64_t RankScoreOf(const std::string& text);

}  // namespace profile_server
