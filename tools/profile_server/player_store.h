#pragma once
// Where the server keeps its players: the storage interface the routes talk to. Three engines
// implement it (see OpenPlayerStore): SQLite in one file (the embedded default), and
// PostgreSQL for accounts, records and the history of bests with Redis sorted sets for the
// ranks (for several server processes; the processes keep no state of their own).
//
// Every value that comes from a request reaches the engine as a bound parameter. All members
// are safe to call from several threads at once.
//
// Secrets never reach the store: credentials and session tokens arrive here as their hashes
// (lower-case hex text made by the caller, see auth.h), and comparing a presented secret with
// a stored hash is the caller's job (in constant time). Scores and coins are 64-bit.
//
// Each member's comment is its contract; every engine implements the same members with the
// same behaviour (tests/tools/ runs the server's tests against each).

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
  std::int64_t score = 0;
};

// One leaderboard request's answer: a page and the asking player's own place.
struct Leaderboard {
  std::vector<RankEntry> page;   // as top() gives it
  std::optional<RankEntry> own;  // as rankOf() gives it; nullopt for no player or an unknown one
};

// The fields an upload may change; nullopt leaves the stored value as it is.
struct PlayerUpdate {
  std::optional<std::int64_t> coin, highClassic, highPlus, highBomb, highHexa, highTimer, playTimes;
};

// A best the server accepted, with the replay that proved it (the history of bests).
struct AcceptedBest {
  std::int64_t userId = 0;
  std::string mode;      // "classic", "plus", "bomb", "hexa" or "timer"
  std::int64_t score = 0;
  std::string replay;    // the replay's text as uploaded
  std::int64_t at = 0;   // seconds since 1970 (UTC)
};

// An uploaded replay the server refused, kept for whoever looks after the server.
struct RefusedReplay {
  std::int64_t userId = 0;
  std::string mode;          // as claimed ("classic", ...)
  std::int64_t claimed = 0;  // the score the upload claimed
  std::string reason;        // why it was refused, e.g. "the replay's score is 120, not 5000"
  std::int64_t at = 0;       // seconds since 1970 (UTC)
};

// A player's counted try at one day's daily puzzle, with the replay that proved it.
struct DailyEntry {
  std::int64_t userId = 0;
  std::string day;       // "2026-12-26"
  std::int64_t score = 0;
  std::string replay;    // the replay's text as uploaded
  std::int64_t at = 0;   // seconds since 1970 (UTC)
};

class PlayerStore {
 public:
  virtual ~PlayerStore() = default;

  // --- accounts ---

  // Registers a new player with coin and record all 0 and the given credential hash; returns
  // the new id (ids follow registration order, never reused). nullopt when the openid is
  // already registered: then nothing changed (the caller checks that player's credential).
  virtual std::optional<std::int64_t> registerPlayer(const std::string& openid, const std::string& userName,
                                                     const std::string& credentialHash) = 0;
  // Stores the player's new display name. False when no such player exists.
  virtual bool rename(std::int64_t userId, const std::string& userName) = 0;
  // Gives a player registered without a credential (a row from before credentials existed)
  // this credential hash. Sets it only while none is stored, atomically: true when it was
  // stored now, false when the player already had one (kept as it was) or does not exist.
  virtual bool claimCredential(std::int64_t userId, const std::string& credentialHash) = 0;

  // The player with all stored fields (credentialHash included; "" when none is stored).
  virtual std::optional<Player> find(std::int64_t userId) const = 0;
  virtual std::optional<Player> findByOpenid(const std::string& openid) const = 0;

  // Changes the given fields of one player in one step. `coin` and `playTimes` are stored as
  // given; each best (high_*) keeps the greater of the stored and the given value, so a best
  // never goes down. False when no such player exists (then nothing changed).
  virtual bool update(std::int64_t userId, const PlayerUpdate& update) = 0;
  // Registers a full row (`userId` ignored; `credentialHash` stored as given, "" for none);
  // returns the new id. Throws when the openid is taken.
  virtual std::int64_t add(const Player& player) = 0;

  // --- sessions ---

  // Keeps the hash of a new session token of the player, made at `at` (seconds since 1970),
  // and forgets that player's older sessions beyond the newest `keepNewest`.
  virtual void addSession(std::int64_t userId, const std::string& tokenHash, std::int64_t at, int keepNewest) = 0;
  // The hashes of the player's sessions made at or after `notBefore`, newest first (empty for
  // an unknown player).
  virtual std::vector<std::string> sessionHashes(std::int64_t userId, std::int64_t notBefore) const = 0;

  // --- bests and their replays ---

  // Appends an accepted best to the history of bests.
  virtual void recordBest(const AcceptedBest& best) = 0;
  // The player's accepted bests, oldest first.
  virtual std::vector<AcceptedBest> bests(std::int64_t userId) const = 0;
  // Appends a refused replay to the log of refused replays.
  virtual void recordRefusedReplay(const RefusedReplay& refused) = 0;
  // The newest `limit` refused replays, newest first.
  virtual std::vector<RefusedReplay> refusedReplays(int limit) const = 0;

  // --- ranks ---

  // `limit` entries from place `skip` + 1 on, best first; ties go to the earlier registration.
  virtual std::vector<RankEntry> top(RankMode mode, int skip, int limit) const = 0;
  virtual std::optional<RankEntry> rankOf(RankMode mode, std::int64_t userId) const = 0;
  // top(mode, skip, limit) and, when `userId` is given, rankOf(mode, *userId) in one call, so
  // that an engine can fetch both in as few round trips as it can.
  virtual Leaderboard leaderboard(RankMode mode, int skip, int limit, std::optional<std::int64_t> userId) const {
    return {top(mode, skip, limit), userId ? rankOf(mode, *userId) : std::nullopt};
  }

  // --- the daily puzzle's boards (one per day) ---

  // Keeps the player's entry of `entry.day` when they have none that day yet: true when it
  // was kept now, false when they already had one (kept as it was: the first try counts).
  virtual bool recordDailyEntry(const DailyEntry& entry) = 0;
  // The day's `limit` entries from place `skip` + 1 on, best first; ties go to the earlier
  // registration. Empty for a day nobody played.
  virtual std::vector<RankEntry> dailyTop(const std::string& day, int skip, int limit) const = 0;
  // The player's place on the day's board; nullopt when they have no entry that day.
  virtual std::optional<RankEntry> dailyRankOf(const std::string& day, std::int64_t userId) const = 0;

  // Adds the generated demo players 1..count that are not there yet, each with a credential
  // hash of a random secret nobody holds; returns how many it added.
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
