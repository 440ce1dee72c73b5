/*
 * Ties a widget's theme subscription to the time it is enabled.
 */
#include "settings/theme_follower.h"

#include "settings/themes.h"

namespace settings {

void ThemeFollower::OnEnable() {
  // Dropping the old listener first keeps a repeated enable from subscribing twice.
  UnsubscribeFromTheme(listener_);
  listener_ = SubscribeToTheme(*this, [this](bool isDark) { applyTheme(isDark); });
  applyTheme(StoredDark());
}

void ThemeFollower::OnDisable() { UnsubscribeFromTheme(listener_); }
void ThemeFollower::OnDestroy() { UnsubscribeFromTheme(listener_); }

}  // namespace settings
