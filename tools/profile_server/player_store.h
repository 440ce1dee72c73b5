#pragma once
// The players table in SQLite: one row per social-login player, keyed by the server id the
// server hands out on the first match. Every value that comes from a request reaches SQLite
// as a bound parameter. All members are safe to call from several threads at once (one
// connection behind a mutex: the server's load is a handful of players).

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "profile_server/profile_server.h"
#include "profile_server/sqlite_db.h"

namespace profile_server {

// The leaderboard's `mode` numbers.
enum class RankMode { Classic = 1, Plus = 2, Bomb = 3, Timer = 4 };
inline constexpr int kRankModeCount = 4;

struct RankEntry {
  std::int64_t rank = 0;  // 1 for the best
  std::string userName;
  int score = 0;
};

// The fields an upload may change; nullopt leaves the stored value as it is.
struct PlayerUpdate {
  std::optional<int> coin, highClassic, highPlus, highBomb, highHexa, highTimer, playTimes;
};

class PlayerStore {
 public:
  explicit PlayerStore(const std::string& path);  // throws std::runtime_error
  ~PlayerStore();

  // Finds the player by openid (storing the new name) or registers a new one.
  Player match(const std::string& openid, const std::string& userName);
  std::optional<Player> find(std::int64_t userId) const;
  std::optional<Player> findByOpenid(const std::string& openid) const;
  // False when no such player exists (then nothing changed).
  bool update(std::int64_t userId, const PlayerUpdate& update);
  // Registers a full row (`userId` ignored); returns the new id. Throws when the openid is taken.
  std::int64_t add(const Player& player);

  // `limit` entries from place `skip` + 1 on, best first; ties go to the earlier registration.
  std::vector<RankEntry> top(RankMode mode, int skip, int limit) const;
  std::optional<RankEntry> rankOf(RankMode mode, std::int64_t userId) const;

  // Adds the generated demo players 1..count that are not there yet; returns how many it added.
  int seedDemoPlayers(int count);

 private:
  struct Statements;
  mutable std::mutex mutex_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Statements> sql_;
};

}  // namespace profile_server
