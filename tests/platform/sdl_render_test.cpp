// The SDL backend drawn into memory with the software renderer: shapes, sprites, text,
// clipping and letterboxing checked pixel by pixel, and the PNG codec.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/sdl/font_cache.h"
#include "platform/image_codec.h"
#include "platform/sdl/offscreen.h"
#include "platform/sprite.h"

namespace platform {
namespace {

// Renders small command lists into memory and compares the resulting pixels with expected colours,
// then puts the PNG codec through round trips, size limits and damaged input. Small builders make
// the quads, text runs and screens, and Render draws a list on a fresh target and hands back its
// pixels. PixelAt and FindInk convert between layout units and pixels through ScreenMetrics, so a
// frame has to be examined with the same screen it was drawn for. The codec tests write to a
// temporary folder of their own and watch the error log while they decode.
constexpr Color kBackground = Color::FromRgb(0x1B1D2A);
// The bars must be distinguishable from the canvas: this is (64, 96, 128) against a background of
// (27, 29, 42), a Distance of 86 where LooksLike tolerates 8.
constexpr Color kLetterbox = Color::FromRgb(0x406080);
constexpr Color kRed = Color::FromRgb(0xF25F5C);
constexpr Color kYellow = Color::FromRgb(0xFFD23F);
constexpr Color kGreen = Color::FromRgb(0x2EC27E);

struct Rgb {
  int r, g, b;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rgb.
// Without it the matcher's description and the failure messages would show raw bytes instead of a
// colour.
void PrintTo(const Rgb& c, std::ostream* os) { *os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb ToRgb(Color c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }

// The result is the largest difference in a single channel, not a sum, so a limit of 8 allows
// every channel to be off by 8 at once.
int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// The pixel under a canvas point (top-left origin, layout units).
Rgb PixelAt(const Bitmap& frame, const ScreenMetrics& screen, Vec2 canvas) {
  // Scale comes before offset, because the offset is already in pixels. On a 360 x 640 screen, at
  // half a pixel per unit and with no bars, canvas point (200, 200) lands on pixel (100, 100).
  Vec2 p = canvas * screen.scale() + screen.offset();
  const uint8_t* px = frame.pixel(int(p.x), int(p.y));
  return {px[0], px[1], px[2]};
}

// The blend is computed on float channels and rounded once at the end. White at 0.5 over the
// background gives about (141, 142, 149).
Rgb Mix(Color under, Color over, float alpha) {
  return ToRgb(Lerp(under, over, alpha));
}

// The software renderer's colour arithmetic is a few steps short of exact.
MATCHER_P(LooksLike, expected, ::testing::PrintToString(expected)) { return Distance(arg, expected) <= 8; }

// Corners run clockwise from the top left, with texture coordinates from (0, 0) to (1, 1), so the
// sprite's first row is at the top. The command keeps only the sprite's pointer; the sprite must
// outlive any list that holds the command.
DrawCommand Quad(const Sprite* sprite, Vec2 min, Vec2 max, Color color, DrawClip clip = {}) {
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Mesh;
  cmd.sprite = sprite;
  cmd.vertices = {{{min.x, min.y}, {0, 0}, color},
                  {{max.x, min.y}, {1, 0}, color},
                  {{max.x, max.y}, {1, 1}, color},
                  {{min.x, max.y}, {0, 1}, color}};
  // Two triangles share the diagonal from corner 0 to corner 2: the first covers the top right
  // half, the second the bottom left.
  cmd.indices = {0, 1, 2, 0, 2, 3};
  cmd.clip = clip;
  return cmd;
}

// The layout size is stored apart from the corners, which lets a test turn the corners while the
// text is still laid out for the same width and height. Alignment and wrapping keep the defaults
// of TextRun unless the caller changes them.
TextRun MakeRun(std::string text, Vec2 min, Vec2 max, float fontSize, Color color) {
  TextRun run;
  run.text = std::move(text);
  run.fontSize = fontSize;
  run.color = color;
  run.width = max.x - min.x;
  run.height = max.y - min.y;
  // The corners follow the text, not the screen: top left, top right, bottom right, bottom left as
  // the reader sees them.
  run.corners[0] = min;
  run.corners[1] = {max.x, min.y};
  run.corners[2] = max;
  run.corners[3] = {min.x, max.y};
  return run;
}

DrawCommand TextCommand(TextRun run) {
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.text = std::move(run);
  return cmd;
}

ScreenMetrics Screen(int w, int h) {
  ScreenMetrics s;
  s.setSize(w, h);
  return s;
}

// Each call builds a new target, so no cached text carries over from one frame to the next. A test
// about caching has to hold its own OffscreenTarget.
Bitmap Render(const DrawList& list, const ScreenMetrics& screen) {
  OffscreenTarget target(screen.width(), screen.height());
  // ASSERT_TRUE cannot be used here because it returns without a value, which a function returning
  // a Bitmap does not allow.
  EXPECT_TRUE(target.valid());
  target.render(list, screen, kBackground, kLetterbox);
  return target.readPixels();
}

// Bounding box, in canvas units, of the pixels that differ clearly from the background.
struct Ink {
  int count = 0;
  // The box starts inside out so that the first inked pixel replaces both corners. With no ink at
  // all the width stays hugely negative, so check count before trusting the size.
  Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
  Rgb brightest{0, 0, 0};
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return (min + max) / 2; }
};

// Scans every pixel of the frame, bars included. The letterbox colour is 86 away from the
// background and would count as ink, so use this only with screens the canvas fills exactly.
Ink FindInk(const Bitmap& frame, const ScreenMetrics& screen) {
  Ink ink;
  Rgb back = ToRgb(kBackground);
  int best = -1;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* p = frame.pixel(x, y);
      Rgb c{p[0], p[1], p[2]};
      // Faint antialiased edge pixels fall under this threshold, which makes the box slightly
      // tighter than the glyphs themselves.
      if (Distance(c, back) < 60) continue;
      ++ink.count;
      // This is the inverse of PixelAt, taken at the pixel's centre: at half a pixel per unit and
      // no offset, column 100 gives 100.5 / 0.5 = 201.
      Vec2 canvas = (Vec2{x + 0.5f, y + 0.5f} - screen.offset()) / screen.scale();
      ink.min = {std::min(ink.min.x, canvas.x), std::min(ink.min.y, canvas.y)};
      ink.max = {std::max(ink.max.x, canvas.x), std::max(ink.max.y, canvas.y)};
      // The pixel with the largest channel sum is the one least mixed with the dark background, so
      // it shows the text's real tint. Starting best at -1 makes the first inked pixel count
      // whatever its colour.
      if (c.r + c.g + c.b > best) best = c.r + c.g + c.b, ink.brightest = c;
    }
  }
  return ink;
}

// A frame with one of everything: a solid quad, a half-transparent triangle (no index list),
// a 2x2 sprite with a half-transparent texel, text, a clipped quad and one that reaches
// past the canvas edge.
class SdlFrameTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    Bitmap checker(2, 2);
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
      uint8_t* p = checker.pixel(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    };
    set(0, 0, 255, 0, 0, 255);
    set(1, 0, 0, 255, 0, 255);
    set(0, 1, 0, 0, 255, 255);
    set(1, 1, 255, 255, 255, 128);
    sprite.name = "checker";
    sprite.id = 7;
    // The bitmap is shared, while the commands below point at the sprite member itself, which
    // lives as long as the fixture.
    sprite.bitmap = std::make_shared<Bitmap>(std::move(checker));

    list.commands.push_back(Quad(nullptr, {100, 100}, {300, 300}, kRed));
    // Kind and indices are left at their defaults, so this also covers a mesh whose three vertices
    // are used in order. The point tested later, (200, 400), is inside: 100/240 + 50/120 is about
    // 0.83, below 1.
    DrawCommand triangle;
    Color halfWhite = Color::White().withAlpha(0.5f);
    triangle.vertices = {{{100, 350}, {0, 0}, halfWhite}, {{340, 350}, {0, 0}, halfWhite}, {{100, 470}, {0, 0}, halfWhite}};
    list.commands.push_back(triangle);
    list.commands.push_back(Quad(&sprite, {400, 100}, {600, 300}, Color::White()));
    list.commands.push_back(TextCommand(MakeRun("Hello", {60, 500}, {660, 640}, 80, Color::White())));
    // The clip ends at x = 350 while the quad goes on to 600, so one row offers a point on each
    // side of the cut.
    DrawClip clip{true, {100, 800}, {350, 1000}};
    list.commands.push_back(Quad(nullptr, {100, 800}, {600, 1000}, kYellow, clip));
    // Starting at x = -200 makes this quad spill over the canvas's left edge, which the letterbox
    // test relies on.
    list.commands.push_back(Quad(nullptr, {-200, 1100}, {200, 1200}, kGreen));
  }

  Sprite sprite;
  DrawList list;
};

TEST_P(SdlFrameTest, DrawsEveryKindOfCommandWhereItBelongs) {
  ScreenMetrics screen = Screen(GetParam().first, GetParam().second);
  Bitmap frame = Render(list, screen);
  // Stops the test before any pixel is looked up in a frame of the wrong size.
  ASSERT_EQ(frame.width, screen.width());
  auto at = [&](float x, float y) { return PixelAt(frame, screen, {x, y}); };

  EXPECT_THAT(at(200, 200), LooksLike(ToRgb(kRed)));
  EXPECT_THAT(at(50, 50), LooksLike(ToRgb(kBackground)));
  // This point lies in the gap between the red quad, which ends at 300, and the sprite, which
  // starts at 400, so a shape drawn too wide shows up here.
  EXPECT_THAT(at(350, 200), LooksLike(ToRgb(kBackground)));
  EXPECT_THAT(at(200, 400), LooksLike(Mix(kBackground, Color::White(), 0.5f))) << "solid colours blend by alpha";

  // Each texel of the sprite fills its quarter; the half-transparent one lets the background through.
  EXPECT_THAT(at(450, 150), LooksLike(Rgb{255, 0, 0}));
  // The sprite is 200 units wide for two texels, so the four sample points are texel centres,
  // where filtering between neighbours has no effect.
  EXPECT_THAT(at(550, 150), LooksLike(Rgb{0, 255, 0}));
  EXPECT_THAT(at(450, 250), LooksLike(Rgb{0, 0, 255}));
  // The texel's alpha byte of 128 is 128/255, about 0.502, and its white is stored unmultiplied,
  // so the expected mix is close to that of the triangle.
  EXPECT_THAT(at(550, 250), LooksLike(Mix(kBackground, Color::White(), 128 / 255.0f)));

  EXPECT_THAT(at(200, 900), LooksLike(ToRgb(kYellow)));
  EXPECT_THAT(at(500, 900), LooksLike(ToRgb(kBackground))) << "outside the clip rectangle";

  EXPECT_THAT(at(100, 1150), LooksLike(ToRgb(kGreen)));

  // Samples every second unit of the text's rectangle, 300 x 70 points, and adds one for each that
  // is clearly not background. It only shows that something was drawn; SdlTextAlign checks the
  // placement.
  int inkInText = 0;
  Rgb back = ToRgb(kBackground);
  for (float y = 500; y < 640; y += 2)
    for (float x = 60; x < 660; x += 2) inkInText += Distance(at(x, y), back) > 60;
  EXPECT_GT(inkInText, 20) << "the text run left no mark";
  // The row at 700 is below the text's rectangle, which ends at 640, and above the yellow quad,
  // which starts at 800.
  EXPECT_THAT(at(360, 700), LooksLike(back));
}

TEST_P(SdlFrameTest, BarsBesideTheCanvasKeepTheLetterboxColour) {
  ScreenMetrics screen = Screen(GetParam().first, GetParam().second);
  Bitmap frame = Render(list, screen);
  Rgb bar = ToRgb(kLetterbox);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = frame.pixel(x, y);
    return Rgb{p[0], p[1], p[2]};
  };
  Vec2 off = screen.offset();
  int w = screen.width(), h = screen.height();
  // An offset below two pixels may leave no whole bar pixel to look at, so each pair of bars is
  // checked only when it is wide enough.
  if (off.x >= 2) {
    // The green quad reaches past the canvas's left edge on this row; it must stop there.
    int row = int((1150 * screen.scale()) + off.y);
    EXPECT_THAT(pixel(0, row), LooksLike(bar));
    // The last whole pixel of the left bar, right beside the canvas, is where a spill would appear
    // first.
    EXPECT_THAT(pixel(int(off.x) - 1, row), LooksLike(bar));
    EXPECT_THAT(pixel(w - 1, h / 2), LooksLike(bar));
    // Two pixels inside the canvas avoids the edge pixel, which the bar and the quad may share. It
    // also proves that the quad really is on this row, so the bar checks above mean something.
    EXPECT_THAT(pixel(int(off.x) + 2, row), LooksLike(ToRgb(kGreen)));
  }
  if (off.y >= 2) {
    EXPECT_THAT(pixel(w / 2, 0), LooksLike(bar));
    EXPECT_THAT(pixel(w / 2, h - 1), LooksLike(bar));
  }
  if (off.x < 2 && off.y < 2) {
    // No command in the list reaches the top right corner, so it shows plain background when the
    // canvas covers the whole screen.
    EXPECT_THAT(pixel(w - 1, 0), LooksLike(ToRgb(kBackground))) << "an exact fit has no bars";
  }
}

// One shape fits exactly, one is too wide and gets bars at the sides, and one is too tall and gets
// them above and below, so each branch of the letterbox test is reached.
INSTANTIATE_TEST_SUITE_P(ScreenShapes, SdlFrameTest,
                         ::testing::Values(std::pair{360, 640}, std::pair{1000, 500}, std::pair{400, 1000}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, hence the x between the numbers.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A panel is drawn as several quads meeting at fractional pixels; no background may show
// between them, with or without a texture.
TEST(SdlMesh, NeighbouringQuadsLeaveNoSeam) {
  ScreenMetrics screen = Screen(540, 960);  // 0.75 pixels per layout unit
  Sprite white;
  white.name = "white";
  white.id = 3;
  auto bitmap = std::make_shared<Bitmap>(4, 4);
  // Opaque white texels leave the vertex colour unchanged, so the textured pass must give the same
  // red as the plain one.
  std::fill(bitmap->rgba.begin(), bitmap->rgba.end(), 255);
  white.bitmap = bitmap;
  // At 0.75 the inner borders fall inside pixels: 131.7 becomes 98.775 and 412.3 becomes 309.225.
  // Whole-pixel borders would not exercise the seam.
  const float xs[] = {100, 131.7f, 412.3f, 450};
  const float ys[] = {100, 200.4f, 300};
  // The casts give both entries one type, which the braced list needs; a bare nullptr beside a
  // pointer would not deduce.
  for (const Sprite* sprite : {static_cast<const Sprite*>(nullptr), static_cast<const Sprite*>(&white)}) {
    DrawList list;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) list.commands.push_back(Quad(sprite, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, kRed));
    Bitmap frame = Render(list, screen);
    // Half a unit is 0.375 pixels, so no pixel column is skipped, and the two rows cross the upper
    // and the lower quads. Starting one unit in keeps clear of the panel's outer edge.
    for (float x = 101; x < 449; x += 0.5f)
      for (float y : {150.0f, 250.0f}) ASSERT_THAT(PixelAt(frame, screen, {x, y}), LooksLike(ToRgb(kRed))) << x;
    // The same walk downwards, inside the middle column, crosses the border at y = 200.4.
    for (float y = 101; y < 299; y += 0.5f) ASSERT_THAT(PixelAt(frame, screen, {300, y}), LooksLike(ToRgb(kRed))) << y;
  }
}

// Text is tinted by its colour and follows the rectangle's corners, rotation included.
TEST(SdlText, TakesItsColourAndTheRectangleOrientation) {
  ScreenMetrics screen = Screen(360, 640);
  Vec2 c{360, 640};
  TextRun upright = MakeRun("Hello", c - Vec2{300, 70}, c + Vec2{300, 70}, 80, kYellow);
  DrawList list;
  list.commands.push_back(TextCommand(upright));
  Ink flat = FindInk(Render(list, screen), screen);
  // Ends the test when nothing was drawn, since the size of an empty Ink is meaningless.
  ASSERT_GT(flat.count, 50);
  EXPECT_GT(flat.width(), 2 * flat.height());
  EXPECT_THAT(flat.brightest, LooksLike(ToRgb(kYellow)));

  // The same rectangle turned a quarter: its top edge now runs down the screen.
  TextRun turned = upright;
  // The text's top left corner moves to (430, 340) and its top edge runs down to (430, 940), a
  // clockwise quarter turn. The edges keep their lengths of 600 and 140, so the text is turned but
  // not stretched.
  turned.corners[0] = c + Vec2{70, -300};
  turned.corners[1] = c + Vec2{70, 300};
  turned.corners[2] = c + Vec2{-70, 300};
  turned.corners[3] = c + Vec2{-70, -300};
  list.commands = {TextCommand(turned)};
  Ink tall = FindInk(Render(list, screen), screen);
  ASSERT_GT(tall.count, 50);
  EXPECT_GT(tall.height(), 2 * tall.width());
  // Eight units are four pixels on this screen, which leaves room for the rounding of rotated
  // glyph edges.
  EXPECT_NEAR(tall.height(), flat.width(), 8);
}

// The name becomes the end of the test's name, so it must be unique and made of letters and digits
// only.
struct AlignCase {
  const char* name;
  HAlign h;
  VAlign v;
};

class SdlTextAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(SdlTextAlign, PlacesTextInsideItsRectangle) {
  // At this size one layout unit is one pixel, so the margins below can be read as pixels.
  ScreenMetrics screen = Screen(720, 1280);
  Vec2 min{60, 400}, max{660, 800};
  TextRun run = MakeRun("Hello", min, max, 80, Color::White());
  run.hAlign = GetParam().h;
  run.vAlign = GetParam().v;
  DrawList list;
  list.commands.push_back(TextCommand(run));
  Ink ink = FindInk(Render(list, screen), screen);
  ASSERT_GT(ink.count, 50);
  // Whatever the alignment, the ink must stay within the rectangle, give or take two units.
  EXPECT_GE(ink.min.x, min.x - 2);
  EXPECT_LE(ink.max.x, max.x + 2);
  EXPECT_GE(ink.min.y, min.y - 2);
  EXPECT_LE(ink.max.y, max.y + 2);

  // Glyphs sit a little inside their advance and below the line's ascent: allow for it.
  const float side = 12, vertical = 30;
  Vec2 mid = (min + max) / 2;
  // Each direction is judged separately, by the gap on the side the text should touch. For LeftTop
  // the ink must start before x = 72 and y = 430; for CenterMiddle its centre must be near (360,
  // 600).
  switch (run.hAlign) {
    case HAlign::Left: EXPECT_LT(ink.min.x - min.x, side); break;
    case HAlign::Center: EXPECT_NEAR(ink.center().x, mid.x, side); break;
    case HAlign::Right: EXPECT_LT(max.x - ink.max.x, side); break;
  }
  switch (run.vAlign) {
    case VAlign::Top: EXPECT_LT(ink.min.y - min.y, vertical); break;
    case VAlign::Middle: EXPECT_NEAR(ink.center().y, mid.y, vertical); break;
    case VAlign::Bottom: EXPECT_LT(max.y - ink.max.y, vertical); break;
  }
}

// Five of the nine combinations are enough to use each horizontal and each vertical value at least
// once.
INSTANTIATE_TEST_SUITE_P(Alignments, SdlTextAlign,
                         ::testing::Values(AlignCase{"LeftTop", HAlign::Left, VAlign::Top},
                                           AlignCase{"CenterMiddle", HAlign::Center, VAlign::Middle},
                                           AlignCase{"RightBottom", HAlign::Right, VAlign::Bottom},
                                           AlignCase{"RightTop", HAlign::Right, VAlign::Top},
                                           AlignCase{"LeftBottom", HAlign::Left, VAlign::Bottom}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wrap width is the rectangle's width on screen, whatever the screen's scale.
TEST(SdlText, WrapsAtTheRectangleWidth) {
  ScreenMetrics screen = Screen(360, 640);  // half a pixel per layout unit
  // The rectangle is 300 units wide but only 150 pixels here, so wrapping at the wrong one of the
  // two gives a different width.
  Vec2 min{210, 300}, max{510, 900};
  TextRun run = MakeRun("Clear lines to score more points", min, max, 40, Color::White());
  DrawList list;
  list.commands.push_back(TextCommand(run));
  Ink wrapped = FindInk(Render(list, screen), screen);
  EXPECT_LE(wrapped.width(), max.x - min.x + 2);
  // The limit is 80 units, while a single line of this size stays under 50, as the unwrapped case
  // below confirms.
  EXPECT_GT(wrapped.height(), 2 * 40);

  // Without wrapping the line may run out of its rectangle: wider than 300 units but still one
  // line high.
  run.wrap = false;
  list.commands = {TextCommand(run)};
  Ink single = FindInk(Render(list, screen), screen);
  EXPECT_GT(single.width(), max.x - min.x);
  EXPECT_LT(single.height(), 50);
}

TEST(SdlText, ForgetsStringsNoLongerDrawn) {
  // The cache belongs to the target's renderer, so one target is kept for all the frames.
  OffscreenTarget target(360, 640);
  ASSERT_TRUE(target.valid());
  ScreenMetrics screen = Screen(360, 640);
  DrawList list;
  // One string stays the same and the other is new each frame. Running for three times the keep
  // period leaves most of the numbers old enough to be dropped.
  for (int frame = 0; frame < 3 * int(FontCache::kTextKeepFrames); ++frame) {
    list.commands = {TextCommand(MakeRun("Best", {0, 0}, {720, 100}, 40, Color::White())),
                     TextCommand(MakeRun(std::to_string(frame), {0, 100}, {720, 200}, 64, Color::White()))};
    target.render(list, screen, kBackground, kLetterbox);
  }
  size_t cached = target.renderer().fonts().cachedTextCount();
  EXPECT_GE(cached, 2u);
  // Allows for the numbers of the recent frames, the current one and the constant string. With a
  // keep period of 10, 31 different strings would have been drawn and at most 12 could remain.
  EXPECT_LE(cached, FontCache::kTextKeepFrames + 2);

  list.clear();
  // Empty frames must age the cache too. The loop runs the keep period plus two times, enough to
  // outlast the strings of the last drawn frame.
  for (uint64_t frame = 0; frame <= FontCache::kTextKeepFrames + 1; ++frame)
    target.render(list, screen, kBackground, kLetterbox);
  EXPECT_EQ(target.renderer().fonts().cachedTextCount(), 0u);
}

// Collects error lines while alive.
class ErrorLog {
 public:
  // The log holds a pointer to this object, so it must not be copied or moved while it is
  // registered.
  ErrorLog() {
    log::setObserver(
        [](std::string_view level, std::string_view message, void* self) {
          // The message is a view, so it is copied into a string that outlives the call.
          if (level == "error") static_cast<ErrorLog*>(self)->lines.emplace_back(message);
        },
        this);
  }
  // Clears the observer instead of restoring an earlier one, so two of these must not overlap.
  ~ErrorLog() { log::setObserver(nullptr, nullptr); }
  std::vector<std::string> lines;
};

class ImageCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run in parallel out of each other's
    // folders, which TearDown deletes whole.
    dir = std::filesystem::temp_directory_path() /
          ("bp_codec_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Six pixels with alphas from 0 to 255, chosen so that multiplying colour by alpha would lose
  // data: a red of 10 at alpha 40 would be stored as 2 and come back as 13, and the blue at alpha
  // 0 would vanish.
  static Bitmap Sample() {
    Bitmap b(3, 2);
    const uint8_t values[] = {255, 0,  0, 255, 0,   255, 0,   128, 0,   0, 255, 0,
                              10,  20, 30, 40, 200, 150, 100, 255, 255, 255, 255, 1};
    std::copy(std::begin(values), std::end(values), b.rgba.begin());
    return b;
  }
  static std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    // Binary mode and stream buffer iterators keep every byte, including those that formatted
    // reading would skip as white space.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir;
};

TEST_F(ImageCodecTest, PngRoundTripKeepsStraightAlphaExactly) {
  Bitmap original = Sample();
  // The nested folder does not exist yet, so EncodePng has to create it.
  std::string path = (dir / "nested" / "sample.png").string();
  ASSERT_TRUE(EncodePng(original, path));

  std::optional<Bitmap> fromFile = DecodeImageFile(path);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->width, 3);
  EXPECT_EQ(fromFile->height, 2);
  EXPECT_EQ(fromFile->rgba, original.rgba);

  std::optional<Bitmap> fromBytes = DecodeImageBytes(ReadBytes(path));
  ASSERT_TRUE(fromBytes);
  EXPECT_EQ(fromBytes->rgba, original.rgba);
}

TEST_F(ImageCodecTest, PicturesBeyondTheSideLimitAreRefusedBeforeDecoding) {
  struct Case {
    int width, height;
    bool decodes;
  };
  // The limit itself is still accepted and one more is refused, on either side. The other side is
  // one pixel, which keeps the pictures small.
  for (const Case& c : {Case{kMaxPictureSide, 1, true}, Case{kMaxPictureSide + 1, 1, false},
                        Case{1, kMaxPictureSide + 1, false}}) {
    std::string path = (dir / ("wide-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png")).string();
    ASSERT_TRUE(EncodePng(Bitmap(c.width, c.height), path));
    // Created after the encoding, so only lines from the two decoders are collected; a picture
    // that decodes must leave none.
    ErrorLog errors;
    EXPECT_EQ(DecodeImageBytes(ReadBytes(path)).has_value(), c.decodes) << c.width << " x " << c.height;
    EXPECT_EQ(DecodeImageFile(path).has_value(), c.decodes) << c.width << " x " << c.height;
    EXPECT_EQ(errors.lines.empty(), c.decodes);
  }
}

TEST_F(ImageCodecTest, ScreenshotFileMatchesTheFrame) {
  DrawList list;
  list.commands.push_back(Quad(nullptr, {100, 100}, {300, 300}, kRed));
  list.commands.push_back(TextCommand(MakeRun("12", {0, 400}, {720, 500}, 64, kYellow)));
  ScreenMetrics screen = Screen(300, 400);
  OffscreenTarget target(300, 400);
  target.render(list, screen, kBackground, kLetterbox);
  std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(target.savePng(path));
  std::optional<Bitmap> saved = DecodeImageFile(path);
  ASSERT_TRUE(saved);
  // No tolerance is needed: PNG is lossless and both sides come from the same rendered frame.
  EXPECT_EQ(saved->rgba, target.readPixels().rgba);
}

TEST_F(ImageCodecTest, DamagedDataIsRefusedWithALogLine) {
  Bitmap original = Sample();
  std::string good = (dir / "good.png").string();
  ASSERT_TRUE(EncodePng(original, good));
  std::vector<uint8_t> png = ReadBytes(good);
  // Guarantees that the slices below stay in range and that size() - 16, which is unsigned, cannot
  // wrap around.
  ASSERT_GT(png.size(), 60u);

  std::vector<uint8_t> flipped = png;
  // The signature and the IHDR chunk take the first 33 bytes and stay intact, so the damage is
  // found only past the header. XOR with a nonzero value changes every byte it touches.
  for (size_t i = 40; i < flipped.size() - 16; ++i) flipped[i] ^= 0x5A;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"text", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
      {"signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"half a signature", std::vector<uint8_t>(png.begin(), png.begin() + 6)},
      {"cut in half", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"scrambled body", flipped},
      // Well-formed pictures of formats SDL_image knows but the game never downloads.
      {"BMP", {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
               0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}},
      {"SVG", [] {
         std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>";
         return std::vector<uint8_t>(svg.begin(), svg.end());
       }()},
      // A palette PNG cut inside its tRNS chunk: libpng behind SDL_image read it for ever.
      {"cut inside a chunk",
       {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x02, 0x03, 0x00, 0x00, 0x00, 0xc9, 0x9a, 0x46, 0x55, 0x00, 0x00, 0x00,
        0x0c, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xfb,
        0x00, 0x60, 0xf6, 0x00, 0x00, 0x00, 0x03, 0x74, 0x52, 0x4e, 0x53, 0xff, 0x44, 0xae, 0x42, 0x60, 0x82}},
      // A JPEG whose frame header claims 30000 x 30000 pixels in a few bytes.
      {"JPEG too big", {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x75, 0x30, 0x75, 0x30, 0x03, 0x01, 0x22, 0x00,
                        0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xd9}},
  };
  for (const Case& c : cases) {
    // A new log for each case, so a line from one cannot hide the silence of another.
    ErrorLog errors;
    EXPECT_FALSE(DecodeImageBytes(c.bytes)) << c.name;
    EXPECT_FALSE(errors.lines.empty()) << c.name;
  }

  ErrorLog errors;
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // decoded.
  std::ofstream(dir / "broken.png") << "definitely not a png";
  EXPECT_FALSE(DecodeImageFile((dir / "broken.png").string()));
  EXPECT_FALSE(DecodeImageFile((dir / "missing.png").string()));
  EXPECT_FALSE(EncodePng(Bitmap{}, (dir / "empty.png").string()));
  // A file that is no picture, a missing file and an empty bitmap must log exactly one line each.
  EXPECT_EQ(errors.lines.size(), 3u);
}

}  // namespace
}  // namespace platform
