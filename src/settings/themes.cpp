/*
 * Joins the theme manager to its stored preference and to the widgets that follow it. The manager
 * receives its read and write functions when it is added to the persistent object.
 */
#include "settings/themes.h"

#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "settings/theme_camera_handler.h"

namespace settings {

namespace keys = persistence::keys;

settings::ThemeManager::Store ThemeStore() {
  return {[](int fallback) { return persistence::Prefs().getInt(keys::isDarkTheme.name, fallback); },
          [](int value) { persistence::Set(keys::isDarkTheme, value); }};
}

bool StoredDark() {
  const settings::ThemeManager* manager = settings::ThemeManager::instance();
  // The fallback is in the stored, inverted form: a live light manager gives 1, so the comparison
  // below is false; a dark one or none gives 0, so it is true.
  const int fallback = manager && !manager->isDark() ? 1 : 0;
  return persistence::Prefs().getInt(keys::isDarkTheme.name, fallback) == 0;
}

settings::ThemeChangedEvent::ListenerId SubscribeToTheme(platform::Component& owner,
                                                         std::function<void(bool isDark)> listener) {
  return settings::ThemeManager::OnThemeChangedEvent.add(std::move(listener), &owner);
}

void UnsubscribeFromTheme(settings::ThemeChangedEvent::ListenerId& id) {
  if (id) settings::ThemeManager::OnThemeChangedEvent.remove(id);
  // Zero marks "not subscribed", so a repeated call, or one before the first subscription, does
  // nothing.
  id = 0;
}

std::optional<platform::Color> ColorForTheme(const std::vector<platform::Color>& colors, bool isDark) {
  if (colors.size() != 2) return std::nullopt;
  return colors[isDark ? 0 : 1];
}

void AddThemeObjects(platform::Object& persistent) {
  persistent.add<settings::ThemeManager>(ThemeStore());
  persistent.add<ThemeCameraHandler>();
}

}  // namespace settings
