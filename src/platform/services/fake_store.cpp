/*
 * Records requested listings and answers package queries from a preset list.
 */
#include "platform/services/fake_store.h"

#include "platform/log.h"

namespace platform {

void FakeStore::openListing(const std::string& appPackage, const std::string& marketPackage) {
  opened_.push_back({appPackage, marketPackage});
}

std::vector<std::string> FakeStore::installedPackages() {
  ++queries_;
  // A limit at or past the list's size cuts nothing: with 3 installed, 3 returns all, 2 the first
  // two.
  if (!failsAfter_ || *failsAfter_ >= installed_.size()) return installed_;
  log::error("store: the installed-package query failed after {} packages", *failsAfter_);
  return {installed_.begin(), installed_.begin() + std::ptrdiff_t(*failsAfter_)};
}

}  // namespace platform
