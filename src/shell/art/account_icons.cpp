#include "shell/art/account_icons.h"

#include "platform/paint/painter.h"

namespace shell::art {

using namespace platform;

namespace {

constexpr int kIcon = 128;  // the standard icon canvas (see standard_sprites.cpp)
const Color kWhite = Color::White();

Bitmap PersonBitmap() {
  Bitmap b(kIcon, kIcon);
  Painter p(b);
  // Shoulders: the top of a wide ellipse, cut flat at the bottom.
  p.fillEllipse({64, 118}, {46, 44}, kWhite);
  p.setBlendMode(BlendMode::Erase);
  p.fillRect({0, 112, kIcon, kIcon - 112}, kWhite);
  // A clear gap between head and shoulders, so the two read apart at small sizes.
  p.fillCircle({64, 46}, 31, kWhite);
  p.setBlendMode(BlendMode::SourceOver);
  p.fillCircle({64, 46}, 23, kWhite);
  return b;
}

}  // namespace

std::vector<IconPainting> AccountIcons() { return {{"ui/person", PersonBitmap}}; }

}  // namespace shell::art
