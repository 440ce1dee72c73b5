#include "shell/art/standard_sprites.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "platform/paint/painter.h"
#include "shell/art/account_icons.h"
#include "shell/art/block_symbols.h"
#include "shell/art/menu_icons.h"
#include "shell/art/palette.h"
#include "shell/art/play_icons.h"

namespace shell::art {

using namespace platform;

namespace {

constexpr Color kWhite = Color::White();
// Icons are drawn on a 128 px square with strokes of one weight, so they sit together.
constexpr int kIcon = 128;
constexpr float kStroke = 14;
// Dark outline of the few icons that are not plain silhouettes.
constexpr Color kInk = Color::FromRgb(0x23263A);

constexpr std::array<uint32_t, 6> kBlockColours = palette::kBlocks;

Color White(float alpha) { return kWhite.withAlpha(alpha); }

std::vector<Vec2> Rotated(std::vector<Vec2> pts, Vec2 pivot, float degrees) {
  float r = degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
  for (Vec2& p : pts) {
    Vec2 d = p - pivot;
    p = pivot + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
  }
  return pts;
}

// A triangle pointing along `direction` (degrees) with its tip at `tip`.
std::vector<Vec2> ArrowHead(Vec2 tip, float direction, float length, float halfWidth) {
  std::vector<Vec2> pts = {tip, tip + Vec2(-length, -halfWidth), tip + Vec2(-length, halfWidth)};
  return Rotated(pts, tip, direction);
}

using Draw = std::function<void(Painter&)>;

Bitmap Paint(int w, int h, const Draw& draw) {
  Bitmap b(w, h);
  Painter p(b);
  draw(p);
  return b;
}

Bitmap Icon(const Draw& draw) { return Paint(kIcon, kIcon, draw); }

// ---- Frames that stretch -------------------------------------------------------------

Bitmap PanelBitmap() {
  return Paint(64, 64, [](Painter& p) { p.fillRoundedRect({0, 0, 64, 64}, 24, kWhite); });
}

// The shadow of a 64 px panel, blurred over 16 px on every side.
Bitmap PanelShadowBitmap() {
  return Paint(96, 96, [](Painter& p) { p.dropShadow({16, 16, 64, 64}, 24, 14, Color(0, 0, 0, 0.55f)); });
}

Bitmap ButtonBitmap() {
  return Paint(72, 72, [](Painter& p) {
    // A face slightly darker towards the bottom over a darker lip, so a tinted button
    // reads as raised; a thin bright line under the top edge catches the light.
    p.fillRoundedRect({0, 0, 72, 72}, 20, Color(0.74f, 0.74f, 0.77f));
    p.fillRoundedRectGradient({0, 0, 72, 66}, 20, Color(1, 1, 1), Color(0.90f, 0.90f, 0.92f));
    p.fillRoundedRect({10, 4, 52, 4}, 2, White(0.9f));
  });
}

// A frame, opaque outside a rounded rectangle 2 px in from its edge and clear inside: laid
// a little larger than a square picture in the colour of the panel it sits on, it rounds
// the picture's corners into the panel and hides the picture's outermost pixels.
Bitmap CornersBitmap() {
  return Paint(64, 64, [](Painter& p) {
    p.fillRect({0, 0, 64, 64}, kWhite);
    p.setBlendMode(BlendMode::Erase);
    p.fillRoundedRect({2, 2, 60, 60}, 22, kWhite);
  });
}

Bitmap TrackBitmap() {
  return Paint(64, 48, [](Painter& p) { p.fillRoundedRect({0, 0, 64, 48}, 24, kWhite); });
}

Bitmap KnobBitmap() {
  return Paint(96, 96, [](Painter& p) {
    p.dropShadow({14, 17, 68, 68}, 34, 10, Color(0, 0, 0, 0.45f));
    p.fillCircle({48, 46}, 34, kWhite);
    p.strokeCircle({48, 46}, 33, 2, Color(0.85f, 0.86f, 0.9f, 1));
  });
}

Bitmap CellEmptyBitmap() {
  return Paint(96, 96, [](Painter& p) {
    p.fillRoundedRect({2, 2, 92, 92}, 16, White(0.07f));
    p.strokeRoundedRect({3.5f, 3.5f, 89, 89}, 14.5f, 3, White(0.22f));
  });
}

// ---- Blocks --------------------------------------------------------------------------

// `symbol` is the colour's index for a block that carries its symbol, -1 for a plain one.
Bitmap BlockBitmap(Color base, int symbol) {
  return Paint(96, 96, [base, symbol](Painter& p) {
    p.bevelRoundedRect({1, 1, 94, 94}, 16, base);
    PaintBlockSymbol(p, symbol, {48, 48}, 27, base);
  });
}

// Pointy-top hexagon cell: 84 x 96 holds a hexagon of circumradius 47 with round corners.
constexpr int kHexW = 84, kHexH = 96;
constexpr float kHexRound = 6;
std::vector<Vec2> HexCore() {
  // Shrink so that growing by kHexRound brings the sides back to circumradius 47.
  return HexagonPoints({kHexW / 2.0f, kHexH / 2.0f}, 47 - kHexRound / std::cos(3.14159265f / 6));
}

Bitmap HexBitmap(Color base, int symbol) {
  return Paint(kHexW, kHexH, [base, symbol](Painter& p) {
    p.bevelPolygon(HexCore(), kHexRound, base);
    PaintBlockSymbol(p, symbol, {kHexW / 2.0f, kHexH / 2.0f}, 25, base);
  });
}

Bitmap HexEmptyBitmap() {
  return Paint(kHexW, kHexH, [](Painter& p) {
    auto hex = HexCore();
    p.fillPolygon(hex, White(0.07f), FillRule::NonZero, kHexRound - 1);
    p.strokePolygon(hex, 3, White(0.22f), kHexRound - 2.5f);
  });
}

// ---- Plain shapes --------------------------------------------------------------------

Bitmap WhiteBitmap() {
  return Paint(4, 4, [](Painter& p) { p.clear(kWhite); });
}

Bitmap CircleBitmap() {
  return Icon([](Painter& p) { p.fillCircle({64, 64}, 63, kWhite); });
}

Bitmap RingBitmap() {
  return Icon([](Painter& p) { p.strokeCircle({64, 64}, 57, 12, kWhite); });
}

Bitmap ParticleBitmap() {
  return Paint(32, 32, [](Painter& p) {
    p.fillRadialGradient({16, 16}, 16, White(1), White(0));
    p.fillRadialGradient({16, 16}, 9, White(0.7f), White(0));
  });
}

// A four-point sparkle: an astroid (curved, pinched sides) over a soft glow.
Bitmap SparkleBitmap() {
  return Paint(96, 96, [](Painter& p) {
    p.fillRadialGradient({48, 48}, 34, White(0.45f), White(0));
    std::vector<Vec2> pts;
    for (int i = 0; i < 96; ++i) {
      float t = 2 * 3.14159265f * i / 96;
      float c = std::cos(t), s = std::sin(t);
      pts.push_back({48 + 46 * std::copysign(std::pow(std::fabs(c), 2.6f), c),
                     48 + 46 * std::copysign(std::pow(std::fabs(s), 2.6f), s)});
    }
    p.fillPolygon(pts, kWhite);
    p.fillRadialGradient({48, 48}, 10, White(1), White(0.6f));
  });
}

// ---- White icons ---------------------------------------------------------------------

Bitmap CloseBitmap() {
  return Icon([](Painter& p) {
    p.strokeLine({34, 34}, {94, 94}, 18, kWhite);
    p.strokeLine({94, 34}, {34, 94}, 18, kWhite);
  });
}

Bitmap BackBitmap() {
  return Icon([](Painter& p) {
    p.strokeLine({102, 64}, {32, 64}, 16, kWhite);
    Vec2 chevron[] = {{64, 30}, {30, 64}, {64, 98}};
    p.strokePolyline(chevron, 16, kWhite);
  });
}

Bitmap GearBitmap() {
  return Icon([](Painter& p) {
    Vec2 c{64, 64};
    p.fillCircle(c, 40, kWhite);
    for (int i = 0; i < 8; ++i) {
      std::vector<Vec2> tooth = {{54, 34}, {74, 34}, {71, 13}, {57, 13}};
      tooth = Rotated(tooth, c, 45.0f * i);
      p.fillPolygon(tooth, kWhite, FillRule::NonZero, 3);
    }
    p.setBlendMode(BlendMode::Erase);
    p.fillCircle(c, 17, kWhite);
  });
}

std::vector<Vec2> IconStar() { return StarPoints({64, 69}, 56, 26, 5); }

Bitmap StarBitmap() {
  return Icon([](Painter& p) { p.fillPolygon(IconStar(), kWhite, FillRule::NonZero, 4); });
}

Bitmap StarOutlineBitmap() {
  return Icon([](Painter& p) { p.strokePolygon(IconStar(), 10, kWhite, 2); });
}

Bitmap ClockBitmap() {
  return Icon([](Painter& p) {
    // A stopwatch: crown and button on top, ticks, hands at ten past twelve.
    Vec2 c{64, 70};
    p.fillRoundedRect({54, 6, 20, 12}, 4, kWhite);
    p.strokeLine({64, 16}, {64, 24}, 8, kWhite);
    p.strokeLine({96, 30}, {103, 23}, 10, kWhite);
    p.strokeCircle(c, 46, 11, kWhite);
    for (int i = 0; i < 12; ++i) {
      float a = i * 30 * 3.14159265f / 180;
      Vec2 dir{std::cos(a), std::sin(a)};
      float inner = i % 3 == 0 ? 28 : 32;
      p.strokeLine(c + dir * inner, c + dir * 35, i % 3 == 0 ? 5 : 3.5f, kWhite);
    }
    p.strokeLine(c, {64, 42}, 7, kWhite);
    p.strokeLine(c, {82, 80}, 7, kWhite);
    p.fillCircle(c, 6, kWhite);
  });
}

// One half of the scissors: a ring handle and a blade from the ring to the tip.
struct ScissorHalf {
  Vec2 ring, tip;
  std::vector<Vec2> blade() const {
    Vec2 axis = tip - ring;
    float length = axis.length();
    Vec2 u = axis / length, n{-u.y, u.x};
    auto at = [&](float s, float w) { return ring + u * s + n * w; };
    return {at(14, -6), at(14, 6), at(length * 0.46f, 9), at(length - 10, 3), tip, at(length * 0.46f, -8)};
  }
};

Bitmap ScissorBitmap() {
  return Icon([](Painter& p) {
    const ScissorHalf back{{40, 100}, {94, 8}}, front{{88, 100}, {34, 8}};
    p.fillPolygon(back.blade(), kWhite, FillRule::NonZero, 1);
    p.strokeCircle(back.ring, 14, 10, kWhite);
    // A thin gap around the front blade keeps the crossing readable at small sizes.
    p.setBlendMode(BlendMode::Erase);
    p.fillPolygon(front.blade(), kWhite, FillRule::NonZero, 3.5f);
    p.setBlendMode(BlendMode::SourceOver);
    p.fillPolygon(front.blade(), kWhite, FillRule::NonZero, 1);
    p.strokeCircle(front.ring, 14, 10, kWhite);
    p.setBlendMode(BlendMode::Erase);
    p.fillCircle({64, 57.5f}, 3.5f, kWhite);
  });
}

Bitmap ResetBitmap() {
  return Icon([](Painter& p) {
    // A circle open at the top right, an arrow head at its end pointing on round.
    Vec2 c{64, 66};
    float r = 40, end = 276;
    p.strokeArc(c, r, -24, end, kStroke, kWhite);
    float rad = end * 3.14159265f / 180;
    Vec2 at = c + Vec2(std::cos(rad), std::sin(rad)) * r;
    float heading = end + 90 + 8;  // a little inwards, following the curve
    float h = heading * 3.14159265f / 180;
    p.fillPolygon(ArrowHead(at + Vec2(std::cos(h), std::sin(h)) * 18, heading, 30, 20), kWhite, FillRule::NonZero, 2);
  });
}

Bitmap UndoBitmap() {
  return Icon([](Painter& p) {
    // A U-turn: back along the top, round the right, home along the bottom.
    p.strokeLine({46, 42}, {74, 42}, kStroke, kWhite);
    p.strokeArc({74, 70}, 28, -90, 90, kStroke, kWhite);
    p.strokeLine({74, 98}, {44, 98}, kStroke, kWhite);
    p.fillPolygon(ArrowHead({16, 42}, 180, 32, 22), kWhite, FillRule::NonZero, 2);
  });
}

Bitmap PlayBitmap() {
  return Icon([](Painter& p) {
    Vec2 tri[] = {{42, 28}, {100, 64}, {42, 100}};
    p.fillPolygon(tri, kWhite, FillRule::NonZero, 6);
  });
}

Bitmap LockBitmap() {
  return Icon([](Painter& p) {
    p.strokeArc({64, 50}, 24, 180, 360, 13, kWhite);
    p.strokeLine({40, 50}, {40, 62}, 13, kWhite);
    p.strokeLine({88, 50}, {88, 62}, 13, kWhite);
    p.fillRoundedRect({26, 58, 76, 60}, 12, kWhite);
    p.setBlendMode(BlendMode::Erase);
    p.fillCircle({64, 82}, 9, kWhite);
    Vec2 slot[] = {{60, 84}, {68, 84}, {70, 102}, {58, 102}};
    p.fillPolygon(slot, kWhite, FillRule::NonZero, 1);
  });
}

Bitmap TrophyBitmap() {
  return Icon([](Painter& p) {
    // Bowl: a flat rim on top, a half-ellipse below.
    std::vector<Vec2> bowl = ArcPoints({64, 26}, {32, 50}, 0, 180, 40);
    p.fillPolygon(bowl, kWhite, FillRule::NonZero, 1);
    p.fillRect({31, 14, 66, 14}, kWhite);
    p.strokeArc({31, 42}, 15, 95, 265, 8, kWhite);
    p.strokeArc({97, 42}, 15, -85, 85, 8, kWhite);
    Vec2 stem[] = {{58, 72}, {70, 72}, {72, 98}, {56, 98}};
    p.fillPolygon(stem, kWhite);
    p.fillRoundedRect({44, 96, 40, 10}, 3, kWhite);
    p.fillRoundedRect({34, 104, 60, 16}, 4, kWhite);
    p.setBlendMode(BlendMode::Erase);
    p.fillPolygon(StarPoints({64, 44}, 14, 6, 5), kWhite, FillRule::NonZero, 1);
  });
}

Bitmap HomeBitmap() {
  return Icon([](Painter& p) {
    p.fillRect({84, 24, 14, 28}, kWhite);
    Vec2 roof[] = {{16, 64}, {64, 20}, {112, 64}};
    p.strokePolyline(roof, kStroke, kWhite);
    Vec2 body[] = {{64, 28}, {98, 60}, {98, 110}, {30, 110}, {30, 60}};
    p.fillPolygon(body, kWhite, FillRule::NonZero, 4);
    p.setBlendMode(BlendMode::Erase);
    p.fillRoundedRect({55, 78, 18, 40}, 5, kWhite);
  });
}

void Speaker(Painter& p) {
  p.fillRoundedRect({16, 48, 24, 32}, 5, kWhite);
  Vec2 cone[] = {{34, 50}, {64, 26}, {64, 102}, {34, 78}};
  p.fillPolygon(cone, kWhite, FillRule::NonZero, 4);
}

Bitmap SoundOnBitmap() {
  return Icon([](Painter& p) {
    Speaker(p);
    p.strokeArc({66, 64}, 20, -50, 50, 10, kWhite);
    p.strokeArc({66, 64}, 40, -50, 50, 10, kWhite);
  });
}

Bitmap SoundOffBitmap() {
  return Icon([](Painter& p) {
    Speaker(p);
    p.strokeLine({82, 50}, {110, 78}, 11, kWhite);
    p.strokeLine({110, 50}, {82, 78}, 11, kWhite);
  });
}

void Notes(Painter& p) {
  p.fillEllipse({38, 96}, {17, 12}, kWhite, -22);
  p.fillEllipse({90, 84}, {17, 12}, kWhite, -22);
  p.strokeLine({52, 92}, {52, 32}, 8, kWhite);
  p.strokeLine({104, 80}, {104, 20}, 8, kWhite);
  Vec2 beam[] = {{50, 26}, {106, 12}, {106, 32}, {50, 46}};
  p.fillPolygon(beam, kWhite, FillRule::NonZero, 2);
}

Bitmap MusicOnBitmap() { return Icon(Notes); }

Bitmap MusicOffBitmap() {
  return Icon([](Painter& p) {
    Notes(p);
    p.setBlendMode(BlendMode::Erase);
    p.strokeLine({18, 18}, {110, 110}, 26, kWhite);
    p.setBlendMode(BlendMode::SourceOver);
    p.strokeLine({18, 18}, {110, 110}, 11, kWhite);
  });
}

Bitmap VideoBitmap() {
  return Icon([](Painter& p) {
    p.strokeRoundedRect({14, 22, 100, 72}, 14, 10, kWhite);
    Vec2 tri[] = {{56, 44}, {80, 58}, {56, 72}};
    p.fillPolygon(tri, kWhite, FillRule::NonZero, 3);
    p.strokeLine({64, 96}, {64, 106}, 8, kWhite);
    p.strokeLine({44, 108}, {84, 108}, 8, kWhite);
  });
}

Bitmap HandBitmap() {
  return Icon([](Painter& p) {
    // A hand pointing up with the index finger, seen from the back: white with a dark
    // outline so it shows on any background. Each part is drawn over its outline, so
    // the parts drawn later are set off from those below.
    struct Capsule {
      Vec2 a, b;
      float width;
    };
    const float ink = 4;
    const PixelRect palm{34, 62, 74, 48}, wrist{50, 100, 46, 22};
    const Capsule knuckles[] = {{{100, 70}, {100, 82}, 17}, {{85, 64}, {85, 80}, 19}, {{68, 60}, {68, 80}, 20}};
    const Capsule index{{46, 16}, {46, 84}, 22}, thumb{{39, 84}, {56, 98}, 18};
    auto outlined = [&](const Capsule& c) {
      p.strokeLine(c.a, c.b, c.width + 2 * ink, kInk);
      p.strokeLine(c.a, c.b, c.width, kWhite);
    };
    auto grown = [&](PixelRect r, float by) { return PixelRect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; };
    // The silhouette's outline first.
    p.fillRoundedRect(grown(wrist, ink), 6 + ink, kInk);
    p.fillRoundedRect(grown(palm, ink), 22 + ink, kInk);
    p.fillRoundedRect(wrist, 6, kWhite);
    for (const Capsule& k : knuckles) outlined(k);
    outlined(index);
    // The palm covers where the fingers start; the thumb lies over it.
    p.fillRoundedRect({palm.x, palm.y + 10, palm.w, palm.h - 10}, 20, kWhite);
    outlined(thumb);
  });
}

// ---- Icons in colour -----------------------------------------------------------------

Bitmap CoinBitmap() {
  return Icon([](Painter& p) {
    Vec2 c{64, 64};
    p.fillCircle(c, 60, Color::FromRgb(0xB97A00));
    p.fillRadialGradient(c, 57, Color::FromRgb(0xFFD84D), Color::FromRgb(0xE09A00), {46, 42});
    p.fillRadialGradient(c, 44, Color::FromRgb(0xF2B100), Color::FromRgb(0xFFD84D), {76, 80});
    p.strokeCircle(c, 44, 3, Color::FromRgb(0xC98A00));
    // An embossed star: a light edge up-left, a dark edge down-right, the face between.
    p.fillPolygon(StarPoints({64, 67}, 26, 12, 5), Color::FromRgb(0xFFE98A), FillRule::NonZero, 2);
    p.fillPolygon(StarPoints({65, 69}, 26, 12, 5), Color::FromRgb(0xD18F00), FillRule::NonZero, 2);
    p.fillPolygon(StarPoints({64, 67.5f}, 24.5f, 11, 5), Color::FromRgb(0xFFC928), FillRule::NonZero, 2);
    p.fillEllipse({44, 38}, {16, 8}, White(0.55f), -40);
    p.fillCircle({35, 52}, 3.5f, White(0.6f));
  });
}

Bitmap BombBitmap() {
  return Icon([](Painter& p) {
    Vec2 c{58, 74};
    // Fuse, behind the cap.
    std::vector<Vec2> fuse = {{84, 40}, {91, 29}, {98, 24}, {106, 23}, {111, 18}};
    p.strokePolyline(fuse, 6, Color::FromRgb(0xC7A27A));
    // Cap.
    std::vector<Vec2> cap = Rotated({{74, 36}, {92, 36}, {92, 50}, {74, 50}}, {83, 43}, 45);
    p.fillPolygon(cap, Color::FromRgb(0x3B3F55), FillRule::NonZero, 2);
    // Body: a dark sphere lit from the top-left.
    p.fillCircle(c, 46, Color::FromRgb(0x0E0F16));
    p.fillRadialGradient(c, 44.5f, Color::FromRgb(0x5C6178), Color::FromRgb(0x14151E), {40, 56});
    p.fillEllipse({42, 54}, {13, 8}, White(0.35f), -40);
    p.fillCircle({33, 67}, 3, White(0.3f));
    // Spark: a glow, an orange burst and a hot centre.
    Vec2 s{112, 16};
    p.fillRadialGradient(s, 16, Color::FromRgb(0xFFB13B, 0.8f), Color::FromRgb(0xFF8C1A, 0));
    p.fillPolygon(StarPoints(s, 14, 5, 8, -90), Color::FromRgb(0xFF8C1A), FillRule::NonZero, 1);
    p.fillPolygon(StarPoints(s, 9, 4, 8, -67.5f), Color::FromRgb(0xFFD23F), FillRule::NonZero, 1);
    p.fillCircle(s, 3.5f, Color::FromRgb(0xFFF7D6));
  });
}

struct Metal {
  uint32_t light, mid, dark;
};

Bitmap MedalBitmap(Metal m, uint32_t ribbon, uint32_t ribbonDark) {
  return Icon([=](Painter& p) {
    Vec2 left[] = {{30, 2}, {54, 2}, {78, 66}, {54, 66}};
    Vec2 right[] = {{74, 2}, {98, 2}, {74, 66}, {50, 66}};
    p.fillPolygon(left, Color::FromRgb(ribbonDark), FillRule::NonZero, 1);
    p.fillPolygon(right, Color::FromRgb(ribbon), FillRule::NonZero, 1);
    Vec2 stripe[] = {{82, 2}, {88, 2}, {66, 62}, {60, 62}};
    p.fillPolygon(stripe, White(0.5f));
    Vec2 c{64, 82};
    p.fillCircle(c, 42, Color::FromRgb(m.dark));
    p.fillRadialGradient(c, 39.5f, Color::FromRgb(m.light), Color::FromRgb(m.mid), {50, 66});
    p.fillRadialGradient(c, 29, Color::FromRgb(m.mid), Color::FromRgb(m.light), {72, 92});
    p.strokeCircle(c, 29, 2.5f, Color::FromRgb(m.dark, 0.8f));
    p.fillPolygon(StarPoints({65, 86}, 18, 8, 5), Color::FromRgb(m.dark), FillRule::NonZero, 1.5f);
    p.fillPolygon(StarPoints({64, 84.5f}, 17, 7.5f, 5), Color::FromRgb(m.light), FillRule::NonZero, 1.5f);
    p.fillEllipse({48, 62}, {12, 6}, White(0.55f), -40);
  });
}

struct Entry {
  std::string name;
  std::function<Bitmap()> make;
  SpriteBorder border;
};

// The six colours as square and hexagon cells, with or without their symbols.
std::vector<Entry> BlockEntries(bool symbols) {
  std::vector<Entry> e;
  for (int i = 0; i < int(kBlockColours.size()); ++i) {
    Color base = Color::FromRgb(kBlockColours[size_t(i)]);
    int symbol = symbols ? i : -1;
    e.push_back({"GAME-block" + std::to_string(i + 1), [base, symbol] { return BlockBitmap(base, symbol); }, {}});
  }
  for (int i = 0; i < int(kBlockColours.size()); ++i) {
    Color base = Color::FromRgb(kBlockColours[size_t(i)]);
    int symbol = symbols ? i : -1;
    e.push_back({"GAME-hex" + std::to_string(i + 1), [base, symbol] { return HexBitmap(base, symbol); }, {}});
  }
  return e;
}

std::vector<Entry> Entries() {
  std::vector<Entry> e = {
      {"ui/white", WhiteBitmap, {}},
      {"ui/panel", PanelBitmap, {28, 28, 28, 28}},
      {"ui/panel_shadow", PanelShadowBitmap, {44, 44, 44, 44}},
      {"ui/button", ButtonBitmap, {26, 26, 26, 26}},
      {"ui/corners", CornersBitmap, {28, 28, 28, 28}},
      {"ui/circle", CircleBitmap, {}},
      {"ui/ring", RingBitmap, {}},
      {"ui/knob", KnobBitmap, {}},
      {"ui/track", TrackBitmap, {26, 23, 26, 23}},
      {"ui/cell_empty", CellEmptyBitmap, {}},
      {"ui/hex_empty", HexEmptyBitmap, {}},
      {"ui/close", CloseBitmap, {}},
      {"ui/back", BackBitmap, {}},
      {"ui/gear", GearBitmap, {}},
      {"ui/star", StarBitmap, {}},
      {"ui/star_outline", StarOutlineBitmap, {}},
      {"ui/coin", CoinBitmap, {}},
      {"ui/clock", ClockBitmap, {}},
      {"ui/bomb", BombBitmap, {}},
      {"ui/scissor", ScissorBitmap, {}},
      {"ui/reset", ResetBitmap, {}},
      {"ui/undo", UndoBitmap, {}},
      {"ui/medal_gold", [] { return MedalBitmap({0xFFE17A, 0xF2B705, 0xB27C00}, 0xF25F5C, 0xC9423F); }, {}},
      {"ui/medal_silver", [] { return MedalBitmap({0xF4F6FA, 0xBFC5D2, 0x7E8697}, 0x3A86FF, 0x2A66C8); }, {}},
      {"ui/medal_bronze", [] { return MedalBitmap({0xF2B27A, 0xC9773A, 0x8A4A1E}, 0x2EC27E, 0x1F9360); }, {}},
      {"ui/play", PlayBitmap, {}},
      {"ui/lock", LockBitmap, {}},
      {"ui/trophy", TrophyBitmap, {}},
      {"ui/home", HomeBitmap, {}},
      {"ui/sound_on", SoundOnBitmap, {}},
      {"ui/sound_off", SoundOffBitmap, {}},
      {"ui/music_on", MusicOnBitmap, {}},
      {"ui/music_off", MusicOffBitmap, {}},
      {"ui/video", VideoBitmap, {}},
      {"ui/hand", HandBitmap, {}},
      {"ui/sparkle", SparkleBitmap, {}},
      {"ui/particle", ParticleBitmap, {}},
  };
  for (IconPainting& icon : MenuIcons()) e.push_back({icon.name, icon.make, {}});
  for (IconPainting& icon : PlayIcons()) e.push_back({icon.name, icon.make, {}});
  for (IconPainting& icon : AccountIcons()) e.push_back({icon.name, icon.make, {}});
  const float ring = kFocusRingBorder;
  e.push_back({"ui/focus_ring", FocusRingBitmap, {ring, ring, ring, ring}});
  std::vector<Entry> blocks = BlockEntries(false);
  e.insert(e.end(), blocks.begin(), blocks.end());
  return e;
}

}  // namespace

const std::vector<std::string>& StandardSpriteNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Entry& e : Entries()) out.push_back(e.name);
    return out;
  }();
  return names;
}

void SetBlockSymbols(SpriteLibrary& lib, bool on) {
  // Registered again under the same names, so every board, tray, hint and picture that
  // shows a block follows at once; each is painted when it is next drawn.
  for (Entry& e : BlockEntries(on)) lib.addPainted(e.name, std::move(e.make), e.border);
}

void RegisterStandardSprites(SpriteLibrary& lib) {
  // Painted on first use: the menu needs a handful of these, the rest come with later screens.
  for (Entry& e : Entries()) lib.addPainted(e.name, std::move(e.make), e.border);
}

}  // namespace shell::art
