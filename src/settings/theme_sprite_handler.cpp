/*
 * Tints one graphic on its own object from a two-entry colour list: load fills the list, Awake
 * finds the graphic, and each theme change sets the colour.
 */
#include "settings/theme_sprite_handler.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/image.h"
#include "settings/themes.h"

namespace settings {

ThemeSpriteHandler* ThemeSpriteHandler::_instance = nullptr;

void ThemeSpriteHandler::load(const platform::Properties& props) {
  ThemeColors = props.colors("ThemeColors");
  if (ThemeColors.size() != 2)
    platform::log::error("ThemeSpriteHandler on \"{}\": ThemeColors needs two colours", object().name());
}

void ThemeSpriteHandler::Awake() {
  _instance = this;
  platform::Graphic* own = object().get<platform::Image>();
  // Any other graphic, such as a label, serves only when there is no Image.
  if (!own) own = object().get<platform::Graphic>();
  image = own;
}

void ThemeSpriteHandler::OnDestroy() {
  ThemeFollower::OnDestroy();
  // A later instance may hold the pointer by now, and it must keep it.
  if (_instance == this) _instance = nullptr;
}

void ThemeSpriteHandler::OnThemeChangedEvent(bool isDarkTheme) {
  platform::Graphic* g = image.get();
  if (!g) return;
  if (auto c = ColorForTheme(ThemeColors, isDarkTheme)) g->setColor(*c);
}

}  // namespace settings
