#pragma once
// The phone's store: opening a game's listing, and the list of packages installed on the
// device. The desktop stand-in logs the intent and opens nothing (like a development
// preview); its installed list is a setting. Tests put a recording fake in its place.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class StoreService {
 public:
  virtual ~StoreService() = default;
  // Opens the listing of `appPackage` in the store app `marketPackage`.
  virtual void openListing(const std::string& appPackage, const std::string& marketPackage) = 0;
  // Packages installed on the device, system packages left out. May be partial.
  virtual std::vector<std::string> installedPackages() = 0;
};

// The service of this run. The desktop stand-in is created with `installed` as its list.
StoreService& Store();
void SetDesktopInstalledPackages(std::vector<std::string> installed);
// Tests: from now on Store() hands out `service` (nullptr: the stand-in again).
void SetStoreOverride(std::shared_ptr<StoreService> service);

}  // namespace platform
