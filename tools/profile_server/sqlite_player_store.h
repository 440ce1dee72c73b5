#pragma once
// The embedded engine: every player in one SQLite file (or in memory for tests). One writer
// connection and a few reader connections (WAL: reads run beside the write and each other);
// the leaderboard order of each mode is kept in memory (RankIndex), loaded from the file when
// the store opens and kept in step by every write, so a place costs no count over the table.
// The file belongs to one server process: another process writing it would not be seen in
// the ranks until the next start.

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "profile_server/player_store.h"
#include "profile_server/rank_index.h"
#include "profile_server/sqlite_db.h"

namespace profile_server {

class SqlitePlayerStore final : public PlayerStore {
 public:
  explicit SqlitePlayerStore(const std::string& path);  // throws std::runtime_error
  ~SqlitePlayerStore() override;

  std::optional<std::int64_t> registerPlayer(const std::string& openid, const std::string& userName,
                                             const std::string& credentialHash) override;
  bool rename(std::int64_t userId, const std::string& userName) override;
  bool claimCredential(std::int64_t userId, const std::string& credentialHash) override;
  std::optional<Player> find(std::int64_t userId) const override;
  std::optional<Player> findByOpenid(const std::string& openid) const override;
  bool update(std::int64_t userId, const PlayerUpdate& update) override;
  std::int64_t add(const Player& player) override;
  void addSession(std::int64_t userId, const std::string& tokenHash, std::int64_t at, int keepNewest) override;
  std::vector<std::string> sessionHashes(std::int64_t userId, std::int64_t notBefore) const override;
  void recordBest(const AcceptedBest& best) override;
  std::vector<AcceptedBest> bests(std::int64_t userId) const override;
  void recordRefusedReplay(const RefusedReplay& refused) override;
  std::vector<RefusedReplay> refusedReplays(int limit) const override;
  std::vector<RankEntry> top(RankMode mode, int skip, int limit) const override;
  std::optional<RankEntry> rankOf(RankMode mode, std::int64_t userId) const override;
  Leaderboard leaderboard(RankMode mode, int skip, int limit, std::optional<std::int64_t> userId) const override;
  bool recordDailyEntry(const DailyEntry& entry) override;
  std::vector<RankEntry> dailyTop(const std::string& day, int skip, int limit) const override;
  std::optional<RankEntry> dailyRankOf(const std::string& day, std::int64_t userId) const override;
  int seedDemoPlayers(int count) override;

 private:
  struct Statements;
  struct Connection;
  // A read connection borrowed for one read (the writer itself for an in-memory database).
  class Reader {
   public:
    explicit Reader(const SqlitePlayerStore& store);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Statements& sql();

   private:
    const SqlitePlayerStore& store_;
    std::unique_lock<std::mutex> writerLock_;
    std::unique_ptr<Connection> own_;
    Connection* connection_ = nullptr;
  };

  // Both with writeMutex_ held.
  void loadRanks();
  // Moves the player's keys from `before`'s scores (nullptr: a new player) to `after`'s.
  void placeInRanks(std::int64_t userId, const Player* before, const Player& after);

  mutable std::mutex writeMutex_;  // one write at a time, in the order they reach the ranks
  std::unique_ptr<Connection> writer_;
  const bool readersShareWriter_;
  mutable std::mutex readersMutex_;
  mutable std::condition_variable readerReturned_;
  mutable std::vector<std::unique_ptr<Connection>> idleReaders_;
  mutable std::shared_mutex ranksMutex_;
  std::array<RankIndex, kRankModeCount> ranks_;
};

}  // namespace profile_server
