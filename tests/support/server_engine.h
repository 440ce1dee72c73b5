#pragma once
// The storage engine a test's profile server runs on. ctest runs the server's tests twice:
// as they are (SQLite in memory) and with BLOCKPUZZLE_TEST_ENGINE=postgres-redis, where each
// test gets a throw-away database of its own on the PostgreSQL and Redis that
// tools/services.sh starts (BLOCKPUZZLE_TEST_POSTGRES_URL, BLOCKPUZZLE_TEST_REDIS_URL). The
// database and its rank sets are dropped when the ServerEngine ends, also after a failure.
//
//   testing_support::ServerEngine engine;        // declared before the servers using it
//   if (!engine.available()) GTEST_SKIP() << engine.skipReason();
//   profile_server::Server server(engine.options());

#include <string>

#include "profile_server/profile_server.h"

namespace testing_support {

class ServerEngine {
 public:
  ServerEngine();
  ~ServerEngine();
  ServerEngine(const ServerEngine&) = delete;
  ServerEngine& operator=(const ServerEngine&) = delete;

  // True when this run is the PostgreSQL + Redis one.
  static bool postgresRun();

  // False when the PostgreSQL + Redis run lacks the services' URLs (then skip).
  bool available() const { return skip_.empty(); }
  const std::string& skipReason() const { return skip_; }
  // True when several servers may share the storage (PostgreSQL + Redis).
  bool shared() const { return !postgresDatabase_.empty(); }

  // Options naming this engine's storage (database, ranks); the rest as Options{} has them.
  profile_server::Options options() const;
  // Deletes the Redis rank sets (the daily ones too) and names, as a Redis that lost its data
  // (PostgreSQL + Redis only).
  void forgetRedisData() const;

 private:
  std::string skip_;
  std::string adminUrl_;          // the services' PostgreSQL, maintenance database
  std::string postgresDatabase_;  // this test's database, "" for SQLite
  std::string databaseUrl_;
  std::string redisUrl_;
};

}  // namespace testing_support
