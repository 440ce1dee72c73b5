#pragma once
// The symbols that the "Shapes on blocks" setting puts on the six block colours, so that a
// colour is also told by its shape: 1 blue a ring, 2 orange a triangle, 3 green a plus, 4
// purple a diamond, 5 yellow a star, 6 red three bars. Drawn in a deep shade of the block's
// own colour, so they read on the block in both themes and on the 40 % placement hint.

#include "platform/math.h"
#include "platform/paint/painter.h"

namespace shell::art {

inline constexpr int kBlockSymbolCount = 6;

// Paints the symbol of colour `index` (0 to 5) centred at `centre`, `radius` pixels from the
// centre to its farthest point. Any other index paints nothing.
void PaintBlockSymbol(platform::Painter& p, int index, platform::Vec2 centre, float radius,
                      platform::Color blockColour);

}  // namespace shell::art
