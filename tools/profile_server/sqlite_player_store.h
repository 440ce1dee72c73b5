#pragma once
// The embedded engine: every player in one SQLite file (or in memory for tests).

#include <memory>
#include <mutex>
#include <string>

#include "profile_server/player_store.h"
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
  int seedDemoPlayers(int count) override;

 private:
  struct Statements;
  mutable std::mutex mutex_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Statements> sql_;
};

}  // namespace profile_server
