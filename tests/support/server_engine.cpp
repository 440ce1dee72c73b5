/*
 * Chooses the storage for a test's server from environment variables and cleans it up afterwards.
 * In a PostgreSQL and Redis run the constructor creates a database, and its name also marks this
 * engine's Redis keys. A non-empty postgresDatabase_ is the shared sign that such storage exists:
 * options(), forgetRedisData() and the destructor test it, and otherwise leave the defaults or do
 * nothing.
 */
#include "support/server_engine.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>

#include "profile_server/pg_db.h"
#include "profile_server/redis_db.h"

namespace testing_support {

namespace {

// An unset variable reads like an empty one; a std::string must not be built from a null pointer.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

bool ServerEngine::postgresRun() { return Env("BLOCKPUZZLE_TEST_ENGINE") == "postgres-redis"; }

ServerEngine::ServerEngine() {
  if (!postgresRun()) return;
  adminUrl_ = Env("BLOCKPUZZLE_TEST_POSTGRES_URL");
  redisUrl_ = Env("BLOCKPUZZLE_TEST_REDIS_URL");
  if (adminUrl_.empty() || redisUrl_.empty()) {
    skip_ = "PostgreSQL + Redis run without BLOCKPUZZLE_TEST_POSTGRES_URL and BLOCKPUZZLE_TEST_REDIS_URL: "
            "run it through tools/services.sh (tools/test.sh does)";
    return;
  }
  // A name of our own making (never outside input), unique across the parallel test processes.
  static std::atomic<int> counter = 0;
  // The process id separates processes and the counter separates engines within one:
  // bp_test_4242_0, then bp_test_4242_1.
  postgresDatabase_ = "bp_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  profile_server::PgConnection admin(adminUrl_);
  admin.exec("CREATE DATABASE " + postgresDatabase_);
  // Whatever follows the last slash of the admin URL is replaced, so an ending of /postgres
  // becomes /bp_test_4242_0.
  databaseUrl_ = adminUrl_.substr(0, adminUrl_.rfind('/') + 1) + postgresDatabase_;
}

ServerEngine::~ServerEngine() {
  if (postgresDatabase_.empty()) return;
  // An exception leaving a destructor would end the whole test process, so a failed cleanup is
  // only reported.
  try {
    profile_server::PgConnection admin(adminUrl_);
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    admin.exec("DROP DATABASE IF EXISTS " + postgresDatabase_ + " WITH (FORCE)");
    forgetRedisData();
  } catch (const std::exception& e) {
    std::cerr << "could not drop the test database " << postgresDatabase_ << ": " << e.what() << "\n";
  }
}

void ServerEngine::forgetRedisData() const {
  if (postgresDatabase_.empty()) return;
  profile_server::RedisConnection redis(profile_server::ParseRedisUrl(redisUrl_));
  for (const char* mode : {"classic", "plus", "bomb", "timer"})
    redis.command({"DEL", "blockpuzzle:" + postgresDatabase_ + ":rank:" + mode});
  redis.command({"DEL", "blockpuzzle:" + postgresDatabase_ + ":names"});
  redis.command({"DEL", "blockpuzzle:" + postgresDatabase_ + ":names:version"});
  // The daily boards: one set per day, found by their common prefix.
  std::string cursor = "0";
  // SCAN answers with a next cursor and some keys. A page may hold no keys before the scan is
  // over, so only a returned cursor of "0" ends it normally.
  do {
    profile_server::RedisReply page =
        redis.command({"SCAN", cursor, "MATCH", "blockpuzzle:" + postgresDatabase_ + ":daily:*", "COUNT", "1000"});
    if (page.elements.size() != 2) break;
    cursor = page.elements[0].text;
    for (const profile_server::RedisReply& key : page.elements[1].elements) redis.command({"DEL", key.text});
  } while (cursor != "0");
}

profile_server::Options ServerEngine::options() const {
  profile_server::Options o;
  if (!postgresDatabase_.empty()) {
    o.database = databaseUrl_;
    o.ranks = redisUrl_;
  }
  return o;
}

}  // namespace testing_support
