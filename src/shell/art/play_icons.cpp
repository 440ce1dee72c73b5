#include "shell/art/play_icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

// A shopping bag: its body with a folded top edge and a round handle (the in-game menu's
// "Items").
Bitmap ItemsBitmap() {
  Bitmap b(kIcon, kIcon);
  Painter p(b);
  // Angles run clockwise from the right, so 180 to 360 is the upper half.
  p.strokeArc({64, 50}, 22, 180, 360, 11, kWhite);
  p.fillRoundedRect({20, 46, 88, 70}, 12, kWhite);
  p.setBlendMode(BlendMode::Erase);
  p.fillRect({20, 58, 88, 4}, kWhite);
  p.fillCircle({44, 74}, 5, kWhite);
  p.fillCircle({84, 74}, 5, kWhite);
  return b;
}

// A broken-off piece of a block for the line-clear bursts: a four-sided fragment whose
// upper-left edge catches the light. Tinted with the block's colour, the edge shows the
// colour itself and the body a shade darker.
Bitmap ShardBitmap() {
  Bitmap b(32, 32);
  Painter p(b);
  const Vec2 body[] = {{5, 6}, {27, 3}, {29, 21}, {11, 29}};
  p.fillPolygon(body, Color(0.88f, 0.88f, 0.88f), FillRule::NonZero, 1);
  const Vec2 edge[] = {{5, 6}, {27, 3}, {25, 8}, {9, 10}};
  p.fillPolygon(edge, kWhite, FillRule::NonZero, 0.5f);
  return b;
}

float SmoothStep(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Fourteen rays from the centre, each a slim wedge with anti-aliased edges, fading out
// towards their tips so the burst has no hard outer edge when it turns.
Bitmap SunburstBitmap() {
  constexpr int kSize = 256;
  constexpr float kCentre = kSize / 2.0f, kReach = kSize / 2.0f + 8;
  constexpr int kRays = 14;
  Bitmap b(kSize, kSize);
  Painter p(b);
  for (int i = 0; i < kRays; ++i) {
    const float mid = 2 * std::numbers::pi_v<float> * float(i) / kRays;
    const float half = std::numbers::pi_v<float> / kRays * 0.55f;
    const Vec2 ray[] = {{kCentre, kCentre},
                        {kCentre + kReach * std::cos(mid - half), kCentre + kReach * std::sin(mid - half)},
                        {kCentre + kReach * std::cos(mid + half), kCentre + kReach * std::sin(mid + half)}};
    p.fillPolygon(ray, kWhite);
  }
  // Strongest a little way out from the centre, gone at the edge.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float r = std::hypot(float(x) + 0.5f - kCentre, float(y) + 0.5f - kCentre) / kCentre;
      const float keep = SmoothStep(0.0f, 0.3f, r) * (1 - SmoothStep(0.45f, 1.0f, r));
      uint8_t* px = b.pixel(x, y);
      px[3] = uint8_t(std::lround(float(px[3]) * keep));
    }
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
  return {{"ui/calendar", CalendarBitmap}, {"ui/chart", ChartBitmap}, {"ui/flame", FlameBitmap},
          {"ui/sunburst", SunburstBitmap}, {"ui/items", ItemsBitmap},
          {"ui/shard", ShardBitmap}};
}

}  // namespace shell::art
