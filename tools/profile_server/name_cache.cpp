/*
 * Answers name lookups from memory for one version at a time. One mutex guards the version and the
 * map together, so a lookup cannot pair a new version with old names.
 */
#include "profile_server/name_cache.h"

namespace profile_server {

namespace {
// Bounds the memory: the top pages' few hundred names and the players who asked lately.
constexpr size_t kMaxNames = 100'000;
}  // namespace

std::vector<std::int64_t> NameCache::find(std::int64_t version, const std::vector<std::int64_t>& ids,
                                          std::unordered_map<std::int64_t, std::string>& known) const {
  std::lock_guard lock(mutex_);
  if (version != version_) return ids;
  std::vector<std::int64_t> missing;
  for (std::int64_t id : ids) {
    auto it = names_.find(id);
    if (it != names_.end())
      known.insert_or_assign(id, it->second);
    else
      missing.push_back(id);
  }
  return missing;
}

void NameCache::keep(std::int64_t version, const std::unordered_map<std::int64_t, std::string>& names) {
  std::lock_guard lock(mutex_);
  // Ids already held count twice: 99,990 held plus 20 given empties the map, even if they overlap,
  // and then stores the 20.
  if (version != version_ || names_.size() + names.size() > kMaxNames) {
    names_.clear();
    version_ = version;
  }
  for (const auto& [id, name] : names) names_.insert_or_assign(id, name);
}

}  // namespace profile_server
