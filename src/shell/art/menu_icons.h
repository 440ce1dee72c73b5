#pragma once
// The icons of a drop-down menu button, white on transparent to be tinted like the other
// icons: "ui/menu" (three bars: the menu is closed) and "ui/menu_open" (the outer bars
// crossed: tap to fold the menu away). Both use the bars' stroke, so the flip between
// them reads as one icon changing.

#include <functional>
#include <string>
#include <vector>

#include "platform/sprite.h"

namespace shell::art {

struct IconPainting {
  std::string name;
  std::function<platform::Bitmap()> make;
};

std::vector<IconPainting> MenuIcons();

}  // namespace shell::art
