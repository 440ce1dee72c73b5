/*
 * Picks the ad client for each request: a stored override is shared by all callers, while without
 * one every call builds a separate desktop client with its own slots and delivery thread.
 */
#include "platform/services/ad_network.h"

#include "platform/runtime.h"
#include "platform/services/desktop_ad_network.h"

namespace platform {

namespace {
std::shared_ptr<AdNetworkClient>& Override() {
  static std::shared_ptr<AdNetworkClient> client;
  return client;
}
}  // namespace

std::shared_ptr<AdNetworkClient> GetAdNetworkClient(const DesktopAdOptions& options) {
  if (auto client = Override()) return client;
  return std::make_shared<DesktopAdNetwork>(options, Runtime::current());
}

void SetAdNetworkClientOverride(std::shared_ptr<AdNetworkClient> client) { Override() = std::move(client); }

}  // namespace platform
