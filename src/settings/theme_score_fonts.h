#pragma once
// The colours of the gameplay screen's score popups ("+40" in the cleared block's colour)
// for the theme: the block colours themselves read on the dark board, deeper shades of
// them on the light one. Sits beside the screen's GamePlay and follows the theme while
// enabled.

#include <vector>

#include "settings/theme_follower.h"
#include "settings/theme_manager.h"
#include "platform/math.h"

namespace settings {

class ThemeScoreFonts : public ThemeFollower {
 public:
  const char* typeName() const override { return "ThemeScoreFonts"; }

  // One colour per block colour, in the order of the screen's block sprites.
  std::vector<platform::Color> DarkFonts, LightFonts;

  void OnThemeChangedEvent(bool isDarkTheme);

  void load(const platform::Properties& props) override;

 protected:
  void applyTheme(bool isDark) override { OnThemeChangedEvent(isDark); }
};

}  // namespace settings
