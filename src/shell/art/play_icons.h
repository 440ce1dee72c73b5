#pragma once
// Icons of the daily puzzle, the statistics, keyboard play and the new best, white on
// transparent to be tinted like the other icons: "ui/calendar" (a day page), "ui/chart"
// (three bars on a base line), "ui/flame" (the daily streak), "ui/items" (a shopping bag,
// the in-game menu's "Items"), "ui/shard" (a fragment of a block, for the line-clear
// bursts), "ui/sunburst" (soft rays
// behind a new best score) and "ui/focus_ring" (a rounded outline, nine-sliced, drawn
// around the button the keyboard has reached).

#include <vector>

#include "shell/art/menu_icons.h"

namespace shell::art {

std::vector<IconPainting> PlayIcons();
platform::Bitmap FocusRingBitmap();

// The border of "ui/focus_ring" for nine-slicing (the same on every side).
inline constexpr int kFocusRingBorder = 30;

}  // namespace shell::art
