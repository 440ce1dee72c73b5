#pragma once
// Where the server keeps its players: the storage interface the routes talk to. Three engines
// implement it (see OpenPlayerStore): SQLite in one file (the embedded default), and
// PostgreSQL for accounts and records with Redis sorted sets for the ranks (for several
// server processes; the processes keep no state of their own).
//
// Every value that comes from a request reaches the engine as a bound parameter. All members
// are safe to call from several threads at once. Each member's comment is its contract; every
// engine implements the same members with the same behaviour.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "profile_server/profile_server.h"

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
  virtual ~PlayerStore() = default;

  // Finds the player by openid (storing the new name) or registers a new one.
  virtual Player match(const std::string& openid, const std::string& userName) = 0;
  virtual std::optional<Player> find(std::int64_t userId) const = 0;
  virtual std::optional<Player> findByOpenid(const std::string& openid) const = 0;
  // False when no such player exists (then nothing changed).
  virtual bool update(std::int64_t userId, const PlayerUpdate& update) = 0;
  // Registers a full row (`userId` ignored); returns the new id. Throws when the openid is taken.
  virtual std::int64_t add(const Player& player) = 0;

  // `limit` entries from place `skip` + 1 on, best first; ties go to the earlier registration.
  virtual std::vector<RankEntry> top(RankMode mode, int skip, int limit) const = 0;
  virtual std::optional<RankEntry> rankOf(RankMode mode, std::int64_t userId) const = 0;

  // Adds the generated demo players 1..count that are not there yet; returns how many it added.
  virtual int seedDemoPlayers(int count) = 0;
};

// Where the players live, as the server's settings name it.
struct StorageSettings {
  // "sqlite:PATH", a bare PATH (SQLite, as before), ":memory:" or "postgresql://..." (also
  // "postgres://...", libpq's URL form).
  std::string database = ":memory:";
  // "" (ranks kept by the database engine) or "redis://HOST:PORT[/DB]"; PostgreSQL needs it.
  std::string ranks;
};

// Opens the engine the settings name; throws std::runtime_error with a readable reason.
std::unique_ptr<PlayerStore> OpenPlayerStore(const StorageSettings& settings);

}  // namespace profile_server
