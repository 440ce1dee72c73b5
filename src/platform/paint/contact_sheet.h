#pragma once
// A contact sheet: sprites laid out on a grid over a background, to judge the art by
// eye (saved as a PNG by a tool or a test run, then looked at).

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/sprite.h"

namespace platform {

// Draws each named sprite, scaled by `scale` (area-averaged when smaller), in a grid of
// `columns` cells over `background`. Names the library does not know leave an empty cell.
Bitmap ComposeContactSheet(SpriteLibrary& lib, const std::vector<std::string>& names, float scale, Color background,
                           int columns = 8);

// Area-averaged resize (premultiplied, so transparent pixels do not darken edges).
Bitmap ResizeBitmap(const Bitmap& source, int width, int height);

}  // namespace platform
