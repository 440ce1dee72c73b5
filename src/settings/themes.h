#pragma once
// How the game keeps its theme: the theme manager stores the choice in the preference
// "isDarkTheme" (inverted: 0 dark, 1 light), and themed widgets pick the entry of their
// two-entry lists that belongs to a theme ([0] dark, [1] light).

#include <optional>
#include <vector>

#include "settings/theme_manager.h"
#include "platform/math.h"

namespace platform {
class Object;
}

namespace settings {

// Reads and writes "isDarkTheme" for the theme manager.
settings::ThemeManager::Store ThemeStore();

// True when the stored choice is the dark theme. With nothing stored it falls back to
// the live manager's theme (dark when there is no manager).
bool StoredDark();

// Subscribes a themed widget to the manager's change event; the listener goes with its owner.
settings::ThemeChangedEvent::ListenerId SubscribeToTheme(platform::Component& owner,
                                                         std::function<void(bool isDark)> listener);
void UnsubscribeFromTheme(settings::ThemeChangedEvent::ListenerId& id);

// colors[0] for the dark theme, colors[1] for the light one; nothing unless there are two.
std::optional<platform::Color> ColorForTheme(const std::vector<platform::Color>& colors, bool isDark);

// Puts the theme manager (it reads the stored choice at once) and the camera background
// on an object that lives for the whole run.
void AddThemeObjects(platform::Object& persistent);

}  // namespace settings
