#pragma once
// The players' display names copied into Redis: one hash per deployment ("<prefix>:names",
// user id -> name), so a leaderboard page takes its names from Redis beside its places
// instead of a hundred lookups in PostgreSQL. PostgreSQL keeps the truth: a new or renamed
// player's name is written there first and then here, and a name this hash lacks (a new or
// emptied Redis, demo players loaded by COPY, a server stopped between the two writes) is
// read from PostgreSQL by the caller and filled in. A server that finds no hash at all fills
// it from PostgreSQL as it starts, as it does the rank sets.
//
// Beside the hash, "<prefix>:names:version" is raised with every name stored, in the same
// transaction, so that servers may keep the names they read for as long as it stays the same
// (NameCache). It starts at a random number, so a Redis that lost it does not count the same
// versions again.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile_server/redis_db.h"

namespace profile_server {

class RedisNames {
 public:
  RedisNames(RedisPool& pool, const std::string& keyPrefix);

  // Stores the player's name as PostgreSQL now has it and raises the version. One round trip.
  void set(std::int64_t userId, const std::string& name);
  // The names of `ids` in order; nullopt where the hash has none. One round trip.
  std::vector<std::optional<std::string>> get(const std::vector<std::int64_t>& ids);
  // Fills in names read from PostgreSQL, keeping any the hash got meanwhile (from a rename,
  // which is newer). One round trip.
  void fill(const std::vector<std::pair<std::int64_t, std::string>>& names);

  bool exists();

  // Commands to send in another pipeline, and reading their replies: the names version
  // (nullopt while there is none: then nothing may be cached), and one player's name.
  std::vector<std::string> versionCommand() const;
  static std::optional<std::int64_t> Version(const RedisReply& reply);
  std::vector<std::string> nameCommand(std::int64_t userId) const;
  // Gives the version its random start when there is none.
  void startVersion();

  const std::string& key() const { return key_; }

 private:
  RedisPool& pool_;
  std::string key_, versionKey_;
};

}  // namespace profile_server
