// Sprites packed into atlas pages and drawn from them in batched calls, checked on the
// software renderer with pages small enough to fill: every sprite must still show its own
// texels, whatever page it landed on.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/atlas_packer.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/renderer.h"
#include "platform/sprite.h"

namespace platform {
namespace {

TEST(AtlasPacker, PlacesRectanglesInsideThePageWithoutOverlapUntilFull) {
  AtlasPacker packer(256, 256);
  std::mt19937 random(5);
  std::vector<AtlasRect> placed;
  int refused = 0, area = 0;
  while (refused < 20) {
    int w = 4 + int(random() % 60), h = 4 + int(random() % 60);
    auto r = packer.insert(w, h);
    if (!r) {
      ++refused;
      continue;
    }
    EXPECT_EQ(r->w, w);
    EXPECT_EQ(r->h, h);
    ASSERT_TRUE(r->x >= 0 && r->y >= 0 && r->x + w <= 256 && r->y + h <= 256);
    for (const AtlasRect& o : placed)
      ASSERT_FALSE(r->x < o.x + o.w && o.x < r->x + w && r->y < o.y + o.h && o.y < r->y + h) << "overlap";
    placed.push_back(*r);
    area += w * h;
  }
  EXPECT_GT(area, 256 * 256 / 2) << "the shelves waste more than half the page";
  EXPECT_FALSE(packer.insert(257, 1));
  packer.reset();
  EXPECT_TRUE(packer.insert(256, 256)) << "a reset page is empty again";
}

constexpr Color kBackground = Color::FromRgb(0x000000);

// A sprite of one colour with a differently coloured rightmost column, so that a sprite
// drawn from its neighbour's texels, or cut short, shows.
std::shared_ptr<Bitmap> Swatch(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  auto bitmap = std::make_shared<Bitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = bitmap->pixel(x, y);
      bool edge = x == w - 1;
      p[0] = edge ? 255 : r, p[1] = edge ? 255 : g, p[2] = edge ? 255 : b, p[3] = 255;
    }
  return bitmap;
}

DrawCommand Quad(const Sprite* sprite, Vec2 min, Vec2 size, DrawClip clip = {}) {
  DrawList list;
  const Vec2 corners[4] = {min, {min.x + size.x, min.y}, min + size, {min.x, min.y + size.y}};
  list.addQuad(sprite, corners, {0, 0}, {1, 1}, Color::White(), clip);
  return list.commands.back();
}

// Draws with the batched path on a 720 x 1280 software target: one pixel per layout unit.
class AtlasFrame {
 public:
  explicit AtlasFrame(SpriteAtlas::Options atlas) : target_(720, 1280) {
    screen_.setSize(720, 1280);
    painter_ = std::make_unique<SdlRenderer>(target_.renderer().sdl(),
                                             SdlRenderer::Options{.path = SdlRenderer::Path::Batched, .atlas = atlas});
  }
  Bitmap draw(const DrawList& list) {
    painter_->render(list, screen_, kBackground, kBackground);
    SDL_RenderFlush(target_.renderer().sdl());
    return target_.readPixels();
  }
  SdlRenderer& painter() { return *painter_; }
  const ScreenMetrics& screen() const { return screen_; }

 private:
  OffscreenTarget target_;
  ScreenMetrics screen_;
  std::unique_ptr<SdlRenderer> painter_;
};

struct Swatches {
  std::vector<Sprite> sprites;
  Swatches(int count, int w, int h) : sprites(size_t(count)) {
    for (int i = 0; i < count; ++i) {
      Sprite& s = sprites[size_t(i)];
      s.name = "swatch" + std::to_string(i);
      s.id = uint64_t(100 + i);
      s.bitmap = Swatch(w, h, uint8_t(20 * i), uint8_t(200 - 15 * i), uint8_t(60 + 10 * i));
    }
  }
};

// Every sprite drawn 1:1 at (x, y) must show its colour inside and its white column at the right.
void ExpectSwatch(const Bitmap& frame, const Sprite& s, int x, int y) {
  const Bitmap& b = *s.bitmap;
  for (int dy = 0; dy < b.height; dy += 3) {
    for (int dx = 0; dx < b.width; ++dx) {
      const uint8_t* want = b.pixel(dx, dy);
      const uint8_t* got = frame.pixel(x + dx, y + dy);
      ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
          << s.name << " at texel " << dx << ", " << dy << ": got " << int(got[0]) << " " << int(got[1]) << " "
          << int(got[2]);
    }
  }
}

TEST(SpriteAtlas, SpritesSpillOntoFurtherPagesAndKeepTheirOwnTexels) {
  AtlasFrame frame({.pageWidth = 64, .pageHeight = 64, .maxPages = 8, .nearest = true});
  // 24 x 24 with their padding: four to a 64-pixel page, and the solid patch takes a place.
  Swatches swatches(10, 20, 20);
  DrawList list;
  for (int i = 0; i < 10; ++i) list.commands.push_back(Quad(&swatches.sprites[size_t(i)], {float(40 * i), 100}, {20, 20}));
  list.commands.push_back(Quad(nullptr, {0, 200}, {50, 50}));
  Bitmap pixels = frame.draw(list);
  for (int i = 0; i < 10; ++i) ExpectSwatch(pixels, swatches.sprites[size_t(i)], 40 * i, 100);
  EXPECT_EQ(pixels.pixel(25, 225)[1], 255) << "the solid quad is white";
  EXPECT_GE(frame.painter().atlas()->pageCount(), 3u);
  EXPECT_EQ(frame.painter().atlas()->spriteCount(), 11u);
}

// A window starting up readies its first screen over several frames, a budget at a time.
TEST(SpriteAtlas, PreparingAListLeavesNothingForItsFrameToPackOrRender) {
  AtlasFrame frame({.pageWidth = 64, .pageHeight = 64, .maxPages = 8, .nearest = true});
  Swatches swatches(6, 20, 20);
  DrawList list;
  for (int i = 0; i < 6; ++i) list.commands.push_back(Quad(&swatches.sprites[size_t(i)], {float(40 * i), 100}, {20, 20}));
  list.commands.push_back(Quad(nullptr, {0, 200}, {50, 50}));
  DrawCommand label;
  label.kind = DrawCommand::Kind::Text;
  label.text.text = "Ready";
  label.text.color = Color::White();
  label.text.width = 200, label.text.height = 60;
  const Vec2 corners[4] = {{0, 300}, {200, 300}, {200, 360}, {0, 360}};
  std::copy(std::begin(corners), std::end(corners), label.text.corners);
  list.commands.push_back(label);

  SdlRenderer& painter = frame.painter();
  EXPECT_FALSE(painter.prepare(list, frame.screen(), 0)) << "no time: nothing is ready";
  EXPECT_EQ(painter.atlas()->spriteCount(), 1u) << "only the solid patch";
  EXPECT_TRUE(painter.prepare(list, frame.screen(), 10));
  const size_t packed = painter.atlas()->spriteCount(), texts = painter.fonts().cachedTextCount();
  EXPECT_EQ(packed, 7u);
  EXPECT_EQ(texts, 1u);
  EXPECT_TRUE(painter.prepare(list, frame.screen(), 0)) << "ready stays ready";

  // The warm-up's specks leave the target as it was.
  SDL_Renderer* sdl = painter.sdl();
  SDL_SetRenderDrawColor(sdl, 10, 20, 30, 255);
  SDL_RenderClear(sdl);
  EXPECT_TRUE(painter.warmUp(list, frame.screen(), 10));
  SDL_RenderFlush(sdl);
  uint32_t corner = 0;
  const SDL_Rect one{0, 0, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &corner, 4), 0);
  EXPECT_EQ(corner, 0xFF0A141Eu);

  Bitmap pixels = frame.draw(list);
  EXPECT_EQ(painter.atlas()->spriteCount(), packed);
  EXPECT_EQ(painter.fonts().cachedTextCount(), texts);
  for (int i = 0; i < 6; ++i) ExpectSwatch(pixels, swatches.sprites[size_t(i)], 40 * i, 100);
}

TEST(SpriteAtlas, ASpriteBiggerThanAPageGetsAPageOfItsOwn) {
  AtlasFrame frame({.pageWidth = 64, .pageHeight = 64, .maxPages = 2, .nearest = true});
  Swatches big(1, 150, 40), small(1, 20, 20);
  small.sprites[0].id = 900;
  DrawList list;
  list.commands.push_back(Quad(&big.sprites[0], {10, 10}, {150, 40}));
  list.commands.push_back(Quad(&small.sprites[0], {10, 100}, {20, 20}));
  Bitmap pixels = frame.draw(list);
  ExpectSwatch(pixels, big.sprites[0], 10, 10);
  ExpectSwatch(pixels, small.sprites[0], 10, 100);
  EXPECT_EQ(frame.painter().atlas()->pageCount(), 2u);

  // When the big sprite is replaced by nothing (its bitmap gone), its page goes with it.
  big.sprites[0].bitmap.reset();
  list.commands.erase(list.commands.begin());
  frame.draw(list);
  EXPECT_EQ(frame.painter().atlas()->pageCount(), 1u);
}

// At the page limit an old page is cleared for new sprites; the sprites that were on it
// come back when drawn again, and nothing drawn in the same frame is disturbed.
TEST(SpriteAtlas, AtThePageLimitAnUnusedPageMakesRoom) {
  AtlasFrame frame({.pageWidth = 64, .pageHeight = 64, .maxPages = 2, .nearest = true});
  // Four to a page: each row fills one.
  std::vector<Swatches> rows(3, Swatches(4, 26, 26));
  for (size_t r = 0; r < rows.size(); ++r)
    for (Sprite& s : rows[r].sprites) s.id += 10 * r, s.bitmap = Swatch(26, 26, uint8_t(80 * r), 90, uint8_t(s.id));
  auto draw = [&](size_t r) {
    DrawList list;
    for (size_t i = 0; i < 4; ++i) list.commands.push_back(Quad(&rows[r].sprites[i], {40.0f * i, 300}, {26, 26}));
    Bitmap pixels = frame.draw(list);
    for (size_t i = 0; i < 4; ++i) ExpectSwatch(pixels, rows[r].sprites[i], 40 * int(i), 300);
    EXPECT_LE(frame.painter().atlas()->pageCount(), 2u);
  };
  for (size_t r : {0, 1, 2, 0, 1}) draw(r);
}

TEST(SpriteAtlas, ConsecutiveQuadsOfOnePageShareACallUntilTheClipChanges) {
  AtlasFrame frame({});
  Swatches swatches(2, 20, 20);
  DrawList list;
  for (int i = 0; i < 6; ++i) list.commands.push_back(Quad(&swatches.sprites[size_t(i % 2)], {40.0f * i, 10}, {20, 20}));
  list.commands.push_back(Quad(nullptr, {0, 50}, {100, 10}));
  frame.draw(list);
  EXPECT_EQ(frame.painter().drawCallsLastFrame(), 1) << "two sprites and a solid colour from one page";

  list.commands.push_back(Quad(&swatches.sprites[0], {0, 80}, {20, 20}, DrawClip{true, {0, 80}, {10, 100}}));
  list.commands.push_back(Quad(&swatches.sprites[1], {40, 80}, {20, 20}));
  Bitmap pixels = frame.draw(list);
  EXPECT_EQ(frame.painter().drawCallsLastFrame(), 3);
  EXPECT_EQ(pixels.pixel(15, 90)[0], 0) << "the clipped quad stops at its clip";
  ExpectSwatch(pixels, swatches.sprites[1], 40, 80);
}

}  // namespace
}  // namespace platform
