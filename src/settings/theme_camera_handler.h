#pragma once
// The colour behind the screens (the camera background) and beside the canvas (the
// letterbox), following the theme. The renderer asks the live handler for both.

#include <vector>

#include "settings/theme_follower.h"
#include "platform/game/theme_manager.h"
#include "platform/math.h"

namespace settings {

class ThemeCameraHandler : public ThemeFollower {
 public:
  const char* typeName() const override { return "ThemeCameraHandler"; }

  // The handler the renderer follows (the last one created), or null.
  static ThemeCameraHandler* instance;
  // What the renderer draws: the live handler's colours, the dark ones without a handler.
  static platform::Color CurrentBackground();
  static platform::Color CurrentLetterbox();

  // [0] dark, [1] light.
  std::vector<platform::Color> ThemeColors{platform::Color::FromRgb(0x1B1D2A), platform::Color::FromRgb(0xF4F1EA)};
  std::vector<platform::Color> LetterboxColors{platform::Color::FromRgb(0x141620),
                                               platform::Color::FromRgb(0xE6E1D6)};

  platform::Color background() const { return background_; }
  platform::Color letterbox() const { return letterbox_; }
  void OnThemeChangedEvent(bool isDarkTheme);

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnDestroy() override;

 protected:
  void applyTheme(bool isDark) override { OnThemeChangedEvent(isDark); }

 private:
  platform::Color background_ = platform::Color::FromRgb(0x1B1D2A);
  platform::Color letterbox_ = platform::Color::FromRgb(0x141620);
};

}  // namespace settings
