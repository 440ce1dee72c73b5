#include "settings/theme_camera_handler.h"

#include "platform/log.h"
#include "platform/properties.h"
#include "settings/themes.h"
#include "shell/art/palette.h"

namespace settings {

ThemeCameraHandler* ThemeCameraHandler::instance = nullptr;

// Before the first screen is built (the window's first frame) the colours follow the stored
// theme, so that a light-theme player does not see a dark window first.
platform::Color ThemeCameraHandler::CurrentBackground() {
  if (instance) return instance->background();
  return StoredDark() ? shell::art::palette::kBackgroundDark : shell::art::palette::kBackgroundLight;
}

platform::Color ThemeCameraHandler::CurrentLetterbox() {
  if (instance) return instance->letterbox();
  return StoredDark() ? shell::art::palette::kLetterboxDark : shell::art::palette::kLetterboxLight;
}

void ThemeCameraHandler::load(const platform::Properties& props) {
  if (props.has("ThemeColors")) ThemeColors = props.colors("ThemeColors");
  if (props.has("LetterboxColors")) LetterboxColors = props.colors("LetterboxColors");
  if (ThemeColors.size() != 2) platform::log::error("ThemeCameraHandler: ThemeColors needs two colours");
}

void ThemeCameraHandler::Awake() {
  instance = this;
  OnThemeChangedEvent(StoredDark());
}

void ThemeCameraHandler::OnDestroy() {
  ThemeFollower::OnDestroy();
  if (instance == this) instance = nullptr;
}

void ThemeCameraHandler::OnThemeChangedEvent(bool isDarkTheme) {
  if (auto c = ColorForTheme(ThemeColors, isDarkTheme)) background_ = *c;
  if (auto c = ColorForTheme(LetterboxColors, isDarkTheme)) letterbox_ = *c;
}

}  // namespace settings
