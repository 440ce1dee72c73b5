/*
 * Keeps the theme switch in step with the theme manager. Awake and a delayed initThemeStatus copy
 * the manager's theme into the switch silently, while a player's flip goes the other way, through
 * the listener bound in load() to ToggleThemeStatus.
 */
#include "settings/theme_button.h"

#include <cmath>

#include "platform/object.h"
#include "settings/theme_manager.h"
#include "shell/audio_manager.h"

namespace settings {

ThemeButton* ThemeButton::_instance = nullptr;

namespace {
// Without a manager the theme counts as dark, the manager's own default.
bool ManagerDark() {
  const settings::ThemeManager* manager = settings::ThemeManager::instance();
  return !manager || manager->isDark();
}
}  // namespace

void ThemeButton::load(const platform::Properties& props) {
  ToggleSwitch::load(props);
  // Cleared first, so loading twice does not make one flip act twice.
  removeAllListeners();
  addListener([this](bool isOn) { OnToggleStatusChanged(isOn); });
}

void ThemeButton::Awake() {
  _instance = this;
  // The switch opens on the current theme, without telling anyone.
  setIsOn(ManagerDark(), false);
  ToggleSwitch::Awake();
}

void ThemeButton::Start() {
  if (platform::Object* k = btnToggleGraphics()) btnToggleGraphicsPosition = k->rect().anchoredPosition();
}

void ThemeButton::OnEnable() {
  ToggleSwitch::OnEnable();
  Invoke("initThemeStatus", 0.1f, [this] { initThemeStatus(); });
}

void ThemeButton::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void ThemeButton::initThemeStatus() {
  const bool dark = ManagerDark();
  // False keeps the listener quiet; otherwise restoring would click and store the theme again.
  setIsOn(dark, false);
  snap();
  platform::Object* k = btnToggleGraphics();
  if (!k) return;
  const platform::Vec2 at = k->rect().anchoredPosition();
  // Only the sign carries the theme: a knob at -40 goes to 40 for dark and stays at -40 for light.
  const float x = std::abs(at.x);
  k->rect().setAnchoredPosition({dark ? x : -x, at.y});
}

void ThemeButton::OnToggleStatusChanged(bool status) {
  shell::AudioManager::instance().PlayButtonClick();
  if (settings::ThemeManager* manager = settings::ThemeManager::instance()) manager->ToggleThemeStatus(status);
}

}  // namespace settings
