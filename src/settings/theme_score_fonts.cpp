/*
 * Loads one colour list per theme and, when the theme changes, assigns the matching one to the
 * GamePlay on the same object.
 */
#include "settings/theme_score_fonts.h"

#include "board/game_play.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "settings/themes.h"

namespace settings {

void ThemeScoreFonts::load(const platform::Properties& props) {
  DarkFonts = props.colors("DarkFonts");
  LightFonts = props.colors("LightFonts");
  if (DarkFonts.size() != LightFonts.size())
    platform::log::error("ThemeScoreFonts on \"{}\": {} dark and {} light colours", object().name(), DarkFonts.size(),
                         LightFonts.size());
}

void ThemeScoreFonts::OnThemeChangedEvent(bool isDarkTheme) {
  auto* game = object().get<board::GamePlay>();
  const auto& fonts = isDarkTheme ? DarkFonts : LightFonts;
  // Lists of unequal length, already logged by load, are not applied, nor is an empty one; the
  // game then keeps its colours.
  if (game && !fonts.empty() && DarkFonts.size() == LightFonts.size()) game->scoreFonts = fonts;
}

}  // namespace settings
