#pragma once
// The colour behind the screens (the camera background) and beside the canvas (the
// letterbox), following the theme. The renderer asks the live handler for both.

#include <vector>

#include "platform/math.h"
#include "settings/theme_follower.h"
#include "settings/theme_manager.h"
#include "shell/art/palette.h"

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
  std::vector<platform::Color> ThemeColors{shell::art::palette::kBackgroundDark, shell::art::palette::kBackgroundLight};
  std::vector<platform::Color> LetterboxColors{shell::art::palette::kLetterboxDark, shell::art::palette::kLetterboxLight};

  platform::Color background() const { return background_; }
  platform::Color letterbox() const { return letterbox_; }
  void OnThemeChangedEvent(bool isDarkTheme);

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnDestroy() override;

 protected:
  void applyTheme(bool isDark) override { OnThemeChangedEvent(isDark); }

 private:
  platform::Color background_ = shell::art::palette::kBackgroundDark;
  platform::Color letterbox_ = shell::art::palette::kLetterboxDark;
};

}  // namespace settings
