#pragma once
// Tints its own picture for the theme: ThemeColors[0] in the dark theme, [1] in the
// light one, when it is enabled and at once on every change while enabled. A label
// without a picture is tinted the same way, so texts follow the theme too.

#include <vector>

#include "settings/theme_follower.h"
#include "settings/theme_manager.h"
#include "platform/math.h"
#include "platform/weak.h"

namespace platform {
class Graphic;
}

namespace settings {

class ThemeSpriteHandler : public ThemeFollower {
 public:
  const char* typeName() const override { return "ThemeSpriteHandler"; }

  static ThemeSpriteHandler* _instance;  // the last one created

  std::vector<platform::Color> ThemeColors;
  platform::Weak<platform::Graphic> image;

  void OnThemeChangedEvent(bool isDarkTheme);

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnDestroy() override;

 protected:
  void applyTheme(bool isDark) override { OnThemeChangedEvent(isDark); }
};

}  // namespace settings
