#pragma once
// The players table's columns, as both storage engines (SQLite, PostgreSQL) read a player
// row, and the ranked column of each leaderboard mode. Fixed texts, never built from a request.

#include <array>

#include "profile_server/player_store.h"

namespace profile_server {

inline constexpr const char* kPlayerColumns =
    "user_id, openid, user_name, coin, high_classic, high_plus, high_bomb, high_hexa, high_timer, play_times, "
    "credential_hash";

// In RankMode order.
inline constexpr std::array<const char*, kRankModeCount> kRankColumns = {"high_classic", "high_plus", "high_bomb",
                                                                        "high_timer"};

}  // namespace profile_server
