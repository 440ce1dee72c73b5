#pragma once
// Base of the widgets that follow the theme: while enabled they listen to the theme
// manager's change event, and they take the stored theme each time they are enabled.

#include "platform/component.h"
#include "settings/theme_manager.h"

namespace settings {

class ThemeFollower : public platform::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Applies a theme (true: dark) to what the widget colours.
  virtual void applyTheme(bool isDark) = 0;

 private:
  settings::ThemeChangedEvent::ListenerId listener_ = 0;
};

}  // namespace settings
