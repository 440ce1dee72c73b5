// The start-up painter on small bitmaps: coverage and anti-aliasing of each shape,
// source-over blending with straight alpha, cut-outs, shadows and bevels; the sprite
// library's painting on first use and ahead; resizing. The game's own sprites are tested
// in tests/shell/standard_sprites_test.cpp.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <string>
#include <vector>

#include "platform/paint/contact_sheet.h"
#include "platform/paint/painter.h"
#include "platform/sprite.h"
#include "support/bitmap_measures.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265f;

using testing_support::Alpha;
using testing_support::Area;

bool AnyPartial(const Bitmap& b) {
  for (size_t i = 3; i < b.rgba.size(); i += 4)
    if (b.rgba[i] > 0 && b.rgba[i] < 255) return true;
  return false;
}

TEST(Painter, ShapesCoverTheirExactArea) {
  struct Case {
    const char* shape;
    void (*draw)(Painter&);
    double area;
  };
  const Case cases[] = {
      {"circle", [](Painter& p) { p.fillCircle({32, 32}, 20, Color::White()); }, kPi * 20 * 20},
      {"ellipse", [](Painter& p) { p.fillEllipse({32, 32}, {24, 12}, Color::White(), 30); }, kPi * 24 * 12},
      {"rounded rect",
       [](Painter& p) { p.fillRoundedRect({8, 8, 48, 40}, 10, Color::White()); }, 48 * 40 - (4 - kPi) * 10 * 10},
      {"fractional rect", [](Painter& p) { p.fillRect({10.25f, 10.5f, 20.5f, 7.25f}, Color::White()); }, 20.5 * 7.25},
      {"ring", [](Painter& p) { p.strokeCircle({32, 32}, 20, 6, Color::White()); }, kPi * (23 * 23 - 17 * 17)},
      {"capsule", [](Painter& p) { p.strokeLine({16, 32}, {48, 32}, 10, Color::White()); }, 32 * 10 + kPi * 5 * 5},
      {"triangle",
       [](Painter& p) {
         Vec2 tri[] = {{8, 8}, {56, 8}, {8, 40}};
         p.fillPolygon(tri, Color::White());
       },
       48 * 32 / 2.0},
      {"arc", [](Painter& p) { p.strokeArc({32, 32}, 20, 0, 180, 4, Color::White()); },
       kPi * 20 * 4 + kPi * 2 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Bitmap b(64, 64);
    Painter p(b);
    c.draw(p);
    EXPECT_NEAR(Area(b), c.area, c.area * 0.01);
    EXPECT_TRUE(AnyPartial(b)) << "edges are anti-aliased";
  }
}

TEST(Painter, CircleIsOpaqueInsideClearOutsideAndSoftAtTheEdge) {
  Bitmap b(32, 32);
  Painter(b).fillCircle({16.5f, 16.5f}, 10, Color::FromRgb(0x3A86FF));
  EXPECT_EQ(Alpha(b, 16, 16), 255);
  EXPECT_EQ(Alpha(b, 0, 0), 0);
  EXPECT_EQ(Alpha(b, 16, 28), 0);
  // The pixel whose centre sits on the outline is half covered, its neighbours more
  // and less.
  EXPECT_NEAR(Alpha(b, 16, 6), 128, 2);
  EXPECT_GT(Alpha(b, 16, 7), 200);
  EXPECT_LT(Alpha(b, 16, 5), 50);
  // Colour is not darkened where partly covered (straight alpha).
  EXPECT_EQ(b.pixel(16, 6)[2], 255);
}

TEST(Painter, RoundedRectCornersAreCutAndEdgesFull) {
  Bitmap b(40, 30);
  Painter(b).fillRoundedRect({0, 0, 40, 30}, 10, Color::White());
  for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}}) EXPECT_EQ(Alpha(b, x, y), 0) << x << "," << y;
  for (auto [x, y] : {std::pair{20, 0}, {0, 15}, {39, 15}, {20, 29}, {20, 15}}) EXPECT_EQ(Alpha(b, x, y), 255) << x << "," << y;
}

TEST(Painter, FillRulesDifferInsideASelfCrossingStar) {
  // A pentagram drawn in one stroke: the centre is wound twice.
  std::vector<Vec2> tips = RegularPolygonPoints({32, 32}, 28, 5);
  std::vector<Vec2> pentagram = {tips[0], tips[2], tips[4], tips[1], tips[3]};
  Bitmap nonZero(64, 64), evenOdd(64, 64);
  Painter(nonZero).fillPolygon(pentagram, Color::White(), FillRule::NonZero);
  Painter(evenOdd).fillPolygon(pentagram, Color::White(), FillRule::EvenOdd);
  EXPECT_EQ(Alpha(nonZero, 32, 32), 255);
  EXPECT_EQ(Alpha(evenOdd, 32, 32), 0);
  // A point of the star is inside under both rules.
  EXPECT_EQ(Alpha(nonZero, 32, 8), 255);
  EXPECT_EQ(Alpha(evenOdd, 32, 8), 255);
}

TEST(Painter, SourceOverBlendsWithStraightAlpha) {
  struct Case {
    const char* what;
    Color below, above;
    int r, g, b, a;
  };
  const Case cases[] = {
      {"half blue over opaque red", {1, 0, 0, 1}, {0, 0, 1, 0.5f}, 128, 0, 128, 255},
      {"half blue over nothing keeps its colour", {0, 0, 0, 0}, {0, 0, 1, 0.5f}, 0, 0, 255, 128},
      {"half blue over half red", {1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, 85, 0, 170, 191},
      {"opaque replaces", {1, 0, 0, 1}, {0, 1, 0, 1}, 0, 255, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap b(4, 4);
    Painter p(b);
    p.clear(c.below);
    p.fillRect({0, 0, 4, 4}, c.above);
    const uint8_t* px = b.pixel(2, 2);
    EXPECT_NEAR(px[0], c.r, 1);
    EXPECT_NEAR(px[1], c.g, 1);
    EXPECT_NEAR(px[2], c.b, 1);
    EXPECT_NEAR(px[3], c.a, 1);
  }
}

TEST(Painter, EraseCutsHolesByCoverage) {
  Bitmap b(32, 32);
  Painter p(b);
  p.fillRect({0, 0, 32, 32}, Color::White());
  p.setBlendMode(BlendMode::Erase);
  p.fillCircle({16, 16}, 8, Color::White());
  p.fillRect({0, 0, 4, 4}, Color(1, 1, 1, 0.5f));
  EXPECT_EQ(Alpha(b, 16, 16), 0);
  EXPECT_EQ(Alpha(b, 30, 16), 255);
  EXPECT_NEAR(Alpha(b, 1, 1), 128, 1);
  EXPECT_NEAR(Area(b), 32 * 32 - kPi * 64 - 16 * 0.5, 3);
}

TEST(Painter, GradientsRunFromTheirFirstColourToTheirSecond) {
  Bitmap b(20, 40);
  Painter p(b);
  p.fillRoundedRectGradient({0, 0, 20, 40}, 4, Color(1, 0, 0), Color(0, 0, 1));
  EXPECT_GT(b.pixel(10, 0)[0], 240);
  EXPECT_GT(b.pixel(10, 39)[2], 240);
  EXPECT_NEAR(b.pixel(10, 20)[0], 124, 2);  // centre row: t = 20.5 / 40

  Bitmap r(41, 41);
  Painter(r).fillRadialGradient({20.5f, 20.5f}, 20, Color::White(), Color(0, 0, 0));
  EXPECT_EQ(r.pixel(20, 20)[0], 255);
  EXPECT_LT(r.pixel(20, 1)[0], 20);
  EXPECT_LT(r.pixel(30, 20)[0], r.pixel(25, 20)[0]);
}

TEST(Painter, DropShadowFallsOffSmoothlyAcrossTheOutline) {
  Bitmap b(80, 80);
  Painter(b).dropShadow({20, 20, 40, 40}, 8, 12, Color(0, 0, 0, 1));
  EXPECT_GT(Alpha(b, 40, 40), 250);
  EXPECT_NEAR(Alpha(b, 40, 20), 128, 12);  // on the outline: half
  EXPECT_LT(Alpha(b, 40, 4), 8);
  for (int y = 40; y > 0; --y) EXPECT_LE(Alpha(b, 40, y - 1), Alpha(b, 40, y)) << y;
}

TEST(Painter, BevelLightsTheTopLeftAndShadesTheBottomRight) {
  const Color base = Color::FromRgb(0x3A86FF);
  auto luma = [](const uint8_t* px) { return 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2]; };
  Bitmap square(96, 96);
  Painter(square).bevelRoundedRect({0, 0, 96, 96}, 16, base);
  std::vector<Vec2> hexCore = HexagonPoints({48, 48}, 40);
  Bitmap hex(96, 96);
  Painter(hex).bevelPolygon(hexCore, 4, base);
  struct Case {
    const char* shape;
    const Bitmap& b;
    Vec2 topLeftRim, bottomRightRim;
  };
  // Points a few pixels inside the upper-left and lower-right edges.
  for (const Case& c : {Case{"square", square, {30, 3}, {66, 92}}, Case{"hexagon", hex, {30, 17}, {65, 78}}}) {
    SCOPED_TRACE(c.shape);
    double face = luma(c.b.pixel(48, 48));
    EXPECT_GT(luma(c.b.pixel(int(c.topLeftRim.x), int(c.topLeftRim.y))), face + 12);
    EXPECT_LT(luma(c.b.pixel(int(c.bottomRightRim.x), int(c.bottomRightRim.y))), face - 12);
    EXPECT_EQ(Alpha(c.b, 48, 48), 255);
    EXPECT_EQ(Alpha(c.b, 0, 0), 0);
    // The face keeps the block's own colour.
    const uint8_t* mid = c.b.pixel(48, 60);
    EXPECT_NEAR(mid[0], 0x3A, 40);
    EXPECT_NEAR(mid[2], 0xFF, 40);
  }
}

TEST(Painter, ShapesPartlyOutsideTheBitmapAreClipped) {
  Bitmap b(16, 16);
  Painter p(b);
  p.fillCircle({0, 0}, 30, Color::White());
  p.strokeLine({-50, 8}, {80, 8}, 4, Color::White());
  p.dropShadow({-40, -40, 200, 200}, 10, 20, Color::Black());
  Bitmap empty;
  Painter(empty).fillRect({0, 0, 10, 10}, Color::White());
  EXPECT_EQ(Alpha(b, 15, 15), 255);

  // Entirely outside, or with bounds that are not numbers: nothing drawn.
  Bitmap untouched(8, 8);
  Painter q(untouched);
  q.fillCircle({1000, -1000}, 5, Color::White());
  q.fillRoundedRect({100000, 0, 4, 4}, 2, Color::White());
  q.fillRect({0, 0, 4, std::nanf("")}, Color::White());
  EXPECT_EQ(Area(untouched), 0);
}

TEST(Painter, DrawBitmapTintsAndBlends) {
  Bitmap icon(2, 2);
  Painter(icon).clear(Color::White());
  Bitmap b(4, 4);
  Painter p(b);
  p.clear(Color(0, 0, 0, 1));
  p.drawBitmap(icon, 3, 3, Color(1, 0, 0, 0.5f));  // only one pixel lands inside
  EXPECT_NEAR(b.pixel(3, 3)[0], 128, 1);
  EXPECT_EQ(b.pixel(2, 2)[0], 0);
}

TEST(SpriteLibrary, PaintsARegisteredPainterOnceOnFirstUse) {
  SpriteLibrary lib;
  int painted = 0;
  auto square = [&painted](uint8_t alpha) {
    return [&painted, alpha] {
      ++painted;
      Bitmap b(4, 4);
      for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = alpha;
      return b;
    };
  };
  lib.addPainted("a", square(255), {1, 1, 1, 1});
  EXPECT_TRUE(lib.contains("a"));
  EXPECT_EQ(lib.size(), 1u);
  EXPECT_EQ(painted, 0) << "nothing is painted before it is asked for";

  const Sprite* a = lib.find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(a->bitmap->pixel(2, 2)[3], 255);
  EXPECT_EQ(a->border.left, 1);
  EXPECT_EQ(lib.find("a"), a);
  EXPECT_EQ(painted, 1) << "painted once";
  EXPECT_EQ(lib.size(), 1u);

  // A new painter replaces a painted sprite: the next look-up paints the new one, with a new
  // id so that backends drop the old texture.
  uint64_t oldId = a->id;
  lib.addPainted("a", square(128));
  const Sprite* again = lib.find("a");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->bitmap->pixel(2, 2)[3], 128);
  EXPECT_NE(again->id, oldId);

  // A sprite added in code before its painter ran wins, and the painter never runs.
  lib.addPainted("b", square(255));
  lib.add("b", Bitmap(2, 2));
  EXPECT_EQ(lib.find("b")->bitmap->width, 2);
  EXPECT_EQ(painted, 2);

  // Removing a sprite that was never painted forgets its painter.
  lib.addPainted("c", square(255));
  EXPECT_TRUE(lib.remove("c"));
  EXPECT_FALSE(lib.contains("c"));
  EXPECT_EQ(lib.find("c"), nullptr);
  EXPECT_EQ(painted, 2);
}

// The window paints the waiting sprites on a thread of its own. Whoever comes first paints a
// sprite, exactly once: the thread, a look-up before the thread got to it, or a look-up that
// waits while the thread is painting it; and every look-up gets the painter's pixels.
TEST(SpriteLibrary, PaintsAheadOnAThreadAndEachSpriteOnce) {
  SpriteLibrary lib;
  std::atomic<int> painted[3] = {0, 0, 0};
  std::atomic<bool> slowStarted = false;
  auto square = [&](int index, uint8_t alpha, bool slow) {
    return [&, index, alpha, slow] {
      ++painted[index];
      if (slow) {
        slowStarted = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Bitmap b(4, 4);
      for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = alpha;
      return b;
    };
  };
  // Names in the thread's order: "a" first (slow, so the look-up below catches it mid-paint).
  lib.addPainted("a", square(0, 200, true));
  lib.addPainted("b", square(1, 100, false));
  lib.addPainted("c", square(2, 50, false));
  lib.paintAheadInBackground();
  while (!slowStarted) std::this_thread::yield();

  const Sprite* a = lib.find("a");  // waits for the thread's paint of it
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->bitmap->pixel(1, 1)[3], 200);
  const Sprite* c = lib.find("c");
  const Sprite* b = lib.find("b");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(b->bitmap->pixel(1, 1)[3], 100);
  EXPECT_EQ(c->bitmap->pixel(1, 1)[3], 50);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(painted[i], 1) << "sprite " << i;

  // A painter registered after the thread started is painted on first use as before.
  lib.addPainted("d", square(0, 10, false));
  ASSERT_NE(lib.find("d"), nullptr);
  EXPECT_EQ(lib.find("d")->bitmap->pixel(1, 1)[3], 10);
}

// A library that goes while its thread still paints stops the thread first.
TEST(SpriteLibrary, StopsPaintingAheadWhenItGoes) {
  std::atomic<int> painted = 0;
  {
    SpriteLibrary lib;
    for (int i = 0; i < 50; ++i)
      lib.addPainted("s" + std::to_string(i), [&painted] {
        ++painted;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Bitmap(2, 2);
      });
    lib.paintAheadInBackground();
  }
  EXPECT_LT(painted, 50);
}

TEST(ResizeBitmap, AveragesWithoutDarkeningTransparentEdges) {
  Bitmap b(2, 2);
  uint8_t* px = b.pixel(0, 0);
  px[0] = px[1] = px[2] = px[3] = 255;  // one white pixel, three transparent black ones
  Bitmap small = ResizeBitmap(b, 1, 1);
  ASSERT_EQ(small.width, 1);
  EXPECT_EQ(small.pixel(0, 0)[0], 255);
  EXPECT_NEAR(small.pixel(0, 0)[3], 64, 1);
}

}  // namespace
}  // namespace platform
