// Text is rasterised once and drawn from its cached texture while it stays the same; a
// changed string is rasterised anew; the cache keeps within its limits, dropping the least
// recently drawn strings first but never one the current frame draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/offscreen.h"

namespace platform {
namespace {

constexpr Color kBackground = Color::FromRgb(0x1B1D2A);

DrawList Label(const std::string& text, Color color) {
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.text.text = text;
  cmd.text.fontSize = 64;
  cmd.text.bold = true;
  cmd.text.color = color;
  cmd.text.width = 720;
  cmd.text.height = 200;
  cmd.text.corners[0] = {0, 500};
  cmd.text.corners[1] = {720, 500};
  cmd.text.corners[2] = {720, 700};
  cmd.text.corners[3] = {0, 700};
  DrawList list;
  list.commands.push_back(cmd);
  return list;
}

TEST(TextCache, SameTextIsDrawnFromOneTextureAndAChangedOneIsRenderedAnew) {
  OffscreenTarget target(360, 640);
  ASSERT_TRUE(target.valid());
  ScreenMetrics screen;
  screen.setSize(360, 640);
  FontCache& fonts = target.renderer().fonts();
  auto draw = [&](const std::string& text, Color color) {
    target.render(Label(text, color), screen, kBackground, kBackground);
    return target.readPixels();
  };

  Bitmap first = draw("1200", Color::White());
  const FontCache::TextTexture* texture = fonts.get("1200", 32, true, 360, HAlign::Center);
  ASSERT_NE(texture, nullptr);
  for (int i = 0; i < 5; ++i) draw("1200", Color::White());
  EXPECT_EQ(fonts.get("1200", 32, true, 360, HAlign::Center), texture) << "the string was rasterised again";
  EXPECT_EQ(fonts.cachedTextCount(), 1u);

  // A colour is the quad's, not the texture's: no new texture, another picture.
  Bitmap yellow = draw("1200", Color::FromRgb(0xFFD23F));
  EXPECT_EQ(fonts.cachedTextCount(), 1u);
  EXPECT_NE(yellow.rgba, first.rgba);

  Bitmap changed = draw("1300", Color::White());
  EXPECT_NE(changed.rgba, first.rgba) << "the new number is not on screen";
  EXPECT_TRUE(fonts.holds("1300", 32, true, 360, HAlign::Center));
  EXPECT_EQ(draw("1200", Color::White()).rgba, first.rgba) << "the first number comes back unchanged";
}

TEST(TextCache, StaysWithinItsCountDroppingTheLeastRecentlyDrawn) {
  OffscreenTarget target(16, 16);
  ASSERT_TRUE(target.valid());
  FontCache fonts(target.renderer().sdl(), {.maxTexts = 3});
  auto frame = [&](std::vector<std::string> texts) {
    for (const std::string& t : texts) EXPECT_NE(fonts.get(t, 30, false, 0, HAlign::Left), nullptr) << t;
    fonts.endFrame();
    EXPECT_LE(fonts.cachedTextCount(), 3u);
  };
  frame({"A"});
  frame({"B"});
  frame({"C"});
  frame({"A"});
  frame({"D"});
  EXPECT_TRUE(fonts.holds("A", 30, false, 0, HAlign::Left)) << "drawn recently";
  EXPECT_FALSE(fonts.holds("B", 30, false, 0, HAlign::Left)) << "the least recently drawn";

  // One frame that shows more strings than the limit keeps them all until it ends.
  std::vector<const FontCache::TextTexture*> shown;
  for (const char* t : {"one", "two", "three", "four", "five"}) shown.push_back(fonts.get(t, 30, false, 0, HAlign::Left));
  EXPECT_EQ(fonts.cachedTextCount(), 5u);
  for (const char* t : {"one", "two", "three", "four", "five"})
    EXPECT_TRUE(fonts.holds(t, 30, false, 0, HAlign::Left)) << t;
  fonts.endFrame();
  EXPECT_EQ(fonts.cachedTextCount(), 3u);
}

TEST(TextCache, StaysWithinItsTexelBudget) {
  OffscreenTarget target(16, 16);
  ASSERT_TRUE(target.valid());
  FontCache probe(target.renderer().sdl());
  const FontCache::TextTexture* one = probe.get("Score 0", 40, true, 0, HAlign::Left);
  ASSERT_NE(one, nullptr);
  size_t budget = size_t(one->width) * size_t(one->height) * 4 * 4;  // about four such labels

  FontCache fonts(target.renderer().sdl(), {.maxTexts = 1000, .maxBytes = budget});
  // A score counting up: a new string every frame.
  for (int score = 0; score < 200; score += 5) {
    ASSERT_NE(fonts.get("Score " + std::to_string(score), 40, true, 0, HAlign::Left), nullptr);
    fonts.endFrame();
    EXPECT_LE(fonts.cachedTextBytes(), budget) << score;
  }
  EXPECT_GE(fonts.cachedTextCount(), 2u);
}

}  // namespace
}  // namespace platform
