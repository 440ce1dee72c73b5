#pragma once
// Who may act for a player. A match proves the account with its credential and hands out a
// session token; every upload carries that token in an "Authorization: Bearer <token>" header.

#include <cstdint>
#include <string>

#include <httplib.h>

namespace profile_server {

class PlayerStore;

// How long a session token stays good, and how many each player keeps (one per device).
inline constexpr std::int64_t kSessionSeconds = 30 * 24 * 3600;
inline constexpr int kSessionsPerPlayer = 4;

// A new session of the player: its token (only its hash is stored).
std::string StartSession(PlayerStore& store, std::int64_t userId);
// True when the request carries a live session token of this player.
bool HasSession(const PlayerStore& store, const httplib::Request& req, std::int64_t userId);

}  // namespace profile_server
