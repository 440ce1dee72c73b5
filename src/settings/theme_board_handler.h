#pragma once
// Hands the theme to the board it sits on: the board's empty cells and the colour it
// paints on emptied cells follow the theme when the board is enabled and at once on
// every change (the board itself does not listen).

#include "settings/theme_follower.h"

namespace settings {

class ThemeBoardHandler : public ThemeFollower {
 public:
  const char* typeName() const override { return "ThemeBoardHandler"; }


 protected:
  void applyTheme(bool isDark) override;
};

}  // namespace settings
