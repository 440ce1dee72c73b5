#pragma once
// Icons of the player's account, white on transparent to be tinted like the other icons:
// "ui/person" (a head over rounded shoulders: logging in, a player without a picture).

#include <vector>

#include "shell/art/menu_icons.h"

namespace shell::art {

std::vector<IconPainting> AccountIcons();

}  // namespace shell::art
