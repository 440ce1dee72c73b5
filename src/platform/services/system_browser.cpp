/*
 * Keeps the run's one browser, a logging one made on first use; replacing it destroys the old one,
 * so earlier references from Browser() dangle.
 */
#include "platform/services/system_browser.h"

#include "platform/log.h"

namespace platform {

void LoggingBrowser::open(const std::string& url) { log::info("browser: open {}", url); }

namespace {
std::unique_ptr<SystemBrowser>& Current() {
  static std::unique_ptr<SystemBrowser> browser = std::make_unique<LoggingBrowser>();
  return browser;
}
}  // namespace

SystemBrowser& Browser() { return *Current(); }
void SetBrowser(std::unique_ptr<SystemBrowser> browser) {
  // Null is ignored, so Browser() can dereference unchecked.
  if (browser) Current() = std::move(browser);
}

}  // namespace platform
