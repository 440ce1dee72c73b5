#pragma once
// Written by tools/themes.py from its palette; change the colours there and run it again.

#include <array>
#include <cstdint>

#include "platform/math.h"

namespace shell::art::palette {

// The screen's background and the bars around the canvas, in the dark and the light theme.
constexpr platform::Color kBackgroundDark = platform::Color::FromRgb(0x1B1D2A);
constexpr platform::Color kBackgroundLight = platform::Color::FromRgb(0xF4F1EA);
constexpr platform::Color kLetterboxDark = platform::Color::FromRgb(0x141620);
constexpr platform::Color kLetterboxLight = platform::Color::FromRgb(0xE6E1D6);

// The six block colours, GAME-block1..6 and GAME-hex1..6: blue, orange, green, purple,
// yellow, red.
constexpr std::array<uint32_t, 6> kBlocks = {0x3A86FF, 0xFF8C1A, 0x2EC27E, 0x9B5DE5, 0xFFD23F, 0xF25F5C};

}  // namespace shell::art::palette
