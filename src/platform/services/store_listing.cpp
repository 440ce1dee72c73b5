#include "platform/services/store_listing.h"

#include <utility>

#include "platform/log.h"

namespace platform {

namespace {

// The desktop has no store and no installed games: opening a listing is only logged (a
// development run never starts a program behind the player's back), and the installed
// list is the one the app's settings give.
class DesktopStore : public StoreService {
 public:
  void openListing(const std::string& appPackage, const std::string& marketPackage) override {
    log::info("store: open market://details?id={} in {}", appPackage, marketPackage);
  }
  std::vector<std::string> installedPackages() override { return installed; }

  std::vector<std::string> installed;
};

DesktopStore& Desktop() {
  static DesktopStore store;
  return store;
}

std::shared_ptr<StoreService>& Override() {
  static std::shared_ptr<StoreService> service;
  return service;
}

}  // namespace

StoreService& Store() {
  if (auto& service = Override()) return *service;
  return Desktop();
}

void SetDesktopInstalledPackages(std::vector<std::string> installed) { Desktop().installed = std::move(installed); }

void SetStoreOverride(std::shared_ptr<StoreService> service) { Override() = std::move(service); }

}  // namespace platform
