#pragma once
// The game's application icon, painted with the game's own painter: a dark rounded tile
// holding a 3 x 3 board with a few blocks in the house colours. The installed icon files
// (packaging/make_icon.cpp) and the window's own icon are both this picture.

#include "platform/sprite.h"

namespace shell::art {

// A square picture of `size` pixels; drawn on a 256-unit square and scaled, so every size
// has the same proportions.
platform::Bitmap PaintAppIcon(int size);

}  // namespace shell::art
