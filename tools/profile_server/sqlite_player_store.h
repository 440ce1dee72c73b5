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

  Player match(const std::string& openid, const std::string& userName) override;
  std::optional<Player> find(std::int64_t userId) const override;
  std::optional<Player> findByOpenid(const std::string& openid) const override;
  bool update(std::int64_t userId, const PlayerUpdate& update) override;
  std::int64_t add(const Player& player) override;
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
