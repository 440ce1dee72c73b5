/*
 * Hands out the override while one is set; otherwise each call builds a new desktop client, so a
 * caller must hold on to its pointer to keep that client's session token.
 */
#include "platform/services/social_login.h"

#include "platform/runtime.h"
#include "platform/services/desktop_social_login.h"

namespace platform {

namespace {
std::shared_ptr<SocialLoginClient>& Override() {
  static std::shared_ptr<SocialLoginClient> client;
  return client;
}
}  // namespace

std::shared_ptr<SocialLoginClient> GetSocialLoginClient(const DesktopSocialLoginOptions& options) {
  if (auto client = Override()) return client;
  return std::make_shared<DesktopSocialLogin>(options, Runtime::current());
}

void SetSocialLoginClientOverride(std::shared_ptr<SocialLoginClient> client) { Override() = std::move(client); }

}  // namespace platform
