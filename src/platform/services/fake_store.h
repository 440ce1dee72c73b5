#pragma once
// A store for tests: remembers every listing it was asked to open and answers the installed
// list a test sets. `setQueryFailsAfter(n)` plays a system query that breaks after n
// packages: the answer is then the first n, as the phone's query returns what it collected.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/store_listing.h"

namespace platform {

class FakeStore : public StoreService {
 public:
  struct Opened {
    std::string appPackage, marketPackage;
    bool operator==(const Opened&) const = default;
  };

  void openListing(const std::string& appPackage, const std::string& marketPackage) override;
  std::vector<std::string> installedPackages() override;

  void setInstalled(std::vector<std::string> packages) { installed_ = std::move(packages); }
  void setQueryFailsAfter(std::optional<size_t> count) { failsAfter_ = count; }

  const std::vector<Opened>& opened() const { return opened_; }
  int installedQueries() const { return queries_; }

 private:
  std::vector<std::string> installed_;
  std::optional<size_t> failsAfter_;
  std::vector<Opened> opened_;
  int queries_ = 0;
};

}  // namespace platform
