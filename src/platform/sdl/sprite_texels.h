#pragma once
// A sprite's bitmap made ready for a linearly filtered texture.

#include <cstdint>
#include <vector>

#include "platform/sprite.h"

namespace platform {

// The bitmap as ARGB8888 texels, (width + 2 * pad) x (height + 2 * pad). Fully transparent
// texels take the average colour of their visible neighbours, so scaled edges do not
// darken. The `pad` texels round the edge repeat the outermost ones, so a sprite packed
// among others samples its own edge as a texture of its own would (clamped), never a
// neighbour's.
std::vector<uint8_t> SpriteTexels(const Bitmap& bitmap, int pad);

}  // namespace platform
