/*
 * Paints two white stroke icons and hands them out as names paired with paint functions, so a
 * bitmap is made only when an entry's `make` is called.
 */
#include "shell/art/menu_icons.h"

#include "platform/paint/painter.h"

namespace shell::art {

using namespace platform;

namespace {

// The standard icon canvas and stroke (see standard_sprites.cpp).
constexpr int kIcon = 128;
constexpr float kBar = 14;

Bitmap MenuBitmap() {
  Bitmap b(kIcon, kIcon);
  Painter p(b);
  // The bars lie 30 apart, so a stroke of 14 leaves 16 clear between them.
  for (float y : {34.0f, 64.0f, 94.0f}) p.strokeLine({26, y}, {102, y}, kBar, Color::White());
  return b;
}

Bitmap MenuOpenBitmap() {
  Bitmap b(kIcon, kIcon);
  Painter p(b);
  p.strokeLine({36, 36}, {92, 92}, kBar, Color::White());
  p.strokeLine({92, 36}, {36, 92}, kBar, Color::White());
  return b;
}

}  // namespace

std::vector<IconPainting> MenuIcons() {
  return {{"ui/menu", MenuBitmap}, {"ui/menu_open", MenuOpenBitmap}};
}

}  // namespace shell::art
