#include "settings/theme_camera_handler.h"

#include "platform/log.h"
#include "platform/properties.h"
#include "settings/themes.h"

namespace settings {

ThemeCameraHandler* ThemeCameraHandler::instance = nullptr;

namespace {
constexpr platform::Color kDarkBackground = platform::Color::FromRgb(0x1B1D2A);
constexpr platform::Color kDarkLetterbox = platform::Color::FromRgb(0x141620);
}  // namespace

platform::Color ThemeCameraHandler::CurrentBackground() {
  return instance ? instance->background() : kDarkBackground;
}

platform::Color ThemeCameraHandler::CurrentLetterbox() {
  return instance ? instance->letterbox() : kDarkLetterbox;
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
