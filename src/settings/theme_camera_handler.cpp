#include "settings/theme_camera_handler.h"

#include "platform/log.h"
#include "platform/paint/palette.h"
#include "platform/properties.h"
#include "settings/themes.h"

namespace settings {

ThemeCameraHandler* ThemeCameraHandler::instance = nullptr;

platform::Color ThemeCameraHandler::CurrentBackground() {
  return instance ? instance->background() : platform::palette::kBackgroundDark;
}

platform::Color ThemeCameraHandler::CurrentLetterbox() {
  return instance ? instance->letterbox() : platform::palette::kLetterboxDark;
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
