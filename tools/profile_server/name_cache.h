#pragma once
// Players' names this server process has read from Redis, kept for as long as the
// deployment's names version in Redis (see RedisNames) stays the same. Every change of a
// stored name raises that version in the same Redis transaction as the change, so a request
// that reads the version and finds it equal to the cache's answers exactly what Redis holds:
// two servers answer the same after any write, with or without their caches. A request then
// needs no second round trip for the names of the top places, which change rarely.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace profile_server {

class NameCache {
 public:
  // Puts the cached names of `ids` as of `version` into `known`; returns the ids it has none
  // for (all of them when the cache holds another version).
  std::vector<std::int64_t> find(std::int64_t version, const std::vector<std::int64_t>& ids,
                                 std::unordered_map<std::int64_t, std::string>& known) const;
  // Keeps names read at `version` or after it; another version than the cache's empties it
  // first.
  void keep(std::int64_t version, const std::unordered_map<std::int64_t, std::string>& names);

 private:
  mutable std::mutex mutex_;
  std::int64_t version_ = -1;
  std::unordered_map<std::int64_t, std::string> names_;
};

}  // namespace profile_server
