#include "shell/art/play_icons.h"

#include "platform/paint/painter.h"

namespace shell::art {

using namespace platform;

namespace {

constexpr int kIcon = 128;  // the standard icon canvas (see standard_sprites.cpp)
const Color kWhite = Color::White();

Bitmap CalendarBitmap() {
  Bitmap b(kIcon, kIcon);
  Painter p(b);
  // A day page: a header band, a blank page below it for the day's number.
  p.fillRoundedRect({16, 24, 96, 88}, 14, kWhite);
  p.setBlendMode(BlendMode::Erase);
  p.fillRect({16, 48, 96, 5}, kWhite);
  p.setBlendMode(BlendMode::SourceOver);
  // The two rings holding the page.
  p.fillRoundedRect({38, 12, 12, 26}, 5, kWhite);
  p.fillRoundedRect({78, 12, 12, 26}, 5, kWhite);
  return b;
}

Bitmap ChartBitmap() {
  Bitmap b(kIcon, kIcon);
  Painter p(b);
  p.fillRoundedRect({22, 64, 20, 44}, 4, kWhite);
  p.fillRoundedRect({54, 28, 20, 80}, 4, kWhite);
  p.fillRoundedRect({86, 48, 20, 60}, 4, kWhite);
  p.fillRoundedRect({14, 108, 100, 8}, 4, kWhite);
  return b;
}

Bitmap FlameBitmap() {
  Bitmap b(kIcon, kIcon);
  Painter p(b);
  const Vec2 outer[] = {{64, 10}, {84, 36}, {100, 62}, {102, 84}, {92, 104}, {74, 116}, {54, 116},
                        {36, 104}, {26, 84}, {28, 62}, {40, 44}, {48, 60}, {54, 34}};
  p.fillPolygon(outer, kWhite, FillRule::NonZero, 2);
  p.setBlendMode(BlendMode::Erase);
  const Vec2 inner[] = {{66, 62}, {78, 82}, {80, 96}, {72, 108}, {58, 108}, {50, 96}, {52, 82}};
  p.fillPolygon(inner, kWhite, FillRule::NonZero, 1);
  return b;
}

}  // namespace

Bitmap FocusRingBitmap() {
  Bitmap b(96, 96);
  Painter p(b);
  p.strokeRoundedRect({5, 5, 86, 86}, 24, 6, kWhite);
  return b;
}

std::vector<IconPainting> PlayIcons() {
  return {{"ui/calendar", CalendarBitmap}, {"ui/chart", ChartBitmap}, {"ui/flame", FlameBitmap}};
}

}  // namespace shell::art
