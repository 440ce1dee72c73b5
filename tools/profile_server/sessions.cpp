/*
 * Issues session tokens and checks them on later requests: the client gets the token itself, the
 * store only its hash and start time, so a check compares the presented token with the hashes that
 * are still young enough.
 */
#include "profile_server/sessions.h"

#include <ctime>

#include "profile_server/auth.h"
#include "profile_server/player_store.h"

namespace profile_server {

namespace {
constexpr std::string_view kBearer = "Bearer ";
}

std::string StartSession(PlayerStore& store, std::int64_t userId) {
  std::string token = NewSessionToken();
  store.addSession(userId, HashSecret(token), std::time(nullptr), kSessionsPerPlayer);
  return token;
}

bool HasSession(const PlayerStore& store, const httplib::Request& req, std::int64_t userId) {
  if (req.get_header_value_count("Authorization") != 1) return false;
  const std::string header = req.get_header_value("Authorization");
  // The "<=" also refuses "Bearer " with nothing after it.
  if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) return false;
  std::string_view token = std::string_view(header).substr(kBearer.size());
  return SecretMatchesAny(token, store.sessionHashes(userId, std::time(nullptr) - kSessionSeconds));
}

}  // namespace profile_server
