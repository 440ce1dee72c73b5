#pragma once
// Hands the theme to the board it sits on: the board's empty cells and the colour it
// paints on emptied cells follow the theme when the board is enabled and at once on
// every change (the board itself does not listen).

#include "platform/component.h"
#include "platform/game/theme_manager.h"

namespace settings {

class ThemeBoardHandler : public platform::Component {
 public:
  const char* typeName() const override { return "ThemeBoardHandler"; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void apply(bool isDark);
  platform::ThemeChangedEvent::ListenerId listener_ = 0;
};

}  // namespace settings
