#pragma once
// The colour behind the screens (the camera background) and beside the canvas (the
// letterbox), following the theme. The renderer asks the live handler for both.

#include <vector>

#include "settings/theme_follower.h"
#include "settings/theme_manager.h"
#include "platform/math.h"
#include "platform/paint/palette.h"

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
  std::vector<platform::Color> ThemeColors{platform::palette::kBackgroundDark, platform::palette::kBackgroundLight};
  std::vector<platform::Color> LetterboxColors{platform::palette::kLetterboxDark, platform::palette::kLetterboxLight};

  platform::Color background() const { return background_; }
  platform::Color letterbox() const { return letterbox_; }
  void OnThemeChangedEvent(bool isDarkTheme);

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnDestroy() override;

 protected:
  void applyTheme(bool isDark) override { OnThemeChangedEvent(isDark); }

 private:
  platform::Color background_ = platform::palette::kBackgroundDark;
  platform::Color letterbox_ = platform::palette::kLetterboxDark;
};

}  // namespace settings
