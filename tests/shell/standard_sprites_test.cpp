// The game's standard sprites: all there, drawn, painted the same in any order, tintable
// ones white, nine-slice borders that stretch cleanly, blocks in their colours, and a
// contact sheet of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/paint/contact_sheet.h"
#include "platform/sprite.h"
#include "support/bitmap_measures.h"
#include "shell/art/standard_sprites.h"

namespace shell::art {
namespace {

using namespace platform;

using testing_support::Alpha;
using testing_support::Area;

// Everything the screens ask for by name.
const char* const kRequiredSprites[] = {
    "ui/white", "ui/panel", "ui/panel_shadow", "ui/button", "ui/circle", "ui/ring", "ui/knob", "ui/track",
    "ui/cell_empty", "ui/hex_empty", "ui/close", "ui/back", "ui/gear", "ui/star", "ui/star_outline", "ui/coin",
    "ui/clock", "ui/bomb", "ui/scissor", "ui/reset", "ui/undo", "ui/medal_gold", "ui/medal_silver",
    "ui/medal_bronze", "ui/play", "ui/lock", "ui/trophy", "ui/home", "ui/sound_on", "ui/sound_off", "ui/music_on",
    "ui/music_off", "ui/video", "ui/hand", "ui/sparkle", "ui/particle", "GAME-block1", "GAME-block2",
    "GAME-block3", "GAME-block4", "GAME-block5", "GAME-block6", "GAME-hex1", "GAME-hex2", "GAME-hex3",
    "GAME-hex4", "GAME-hex5", "GAME-hex6"};

// Drawn white so that an image's colour tints them.
const char* const kTintable[] = {
    "ui/white", "ui/panel", "ui/circle", "ui/ring", "ui/track", "ui/cell_empty", "ui/hex_empty", "ui/close",
    "ui/back", "ui/gear", "ui/star", "ui/star_outline", "ui/clock", "ui/scissor", "ui/reset", "ui/undo",
    "ui/play", "ui/lock", "ui/trophy", "ui/home", "ui/sound_on", "ui/sound_off", "ui/music_on", "ui/music_off",
    "ui/video", "ui/sparkle", "ui/particle"};

// One library serves all the tests: it is built before the first and freed after the last, so a
// sprite painted for one test is the very object the next one looks up. The tests only ask for
// sprites and read them; one that changed a bitmap would spoil the results of those that run after
// it.
class StandardSprites : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    lib_ = new SpriteLibrary;
    RegisterStandardSprites(*lib_);
  }
  static void TearDownTestSuite() {
    delete lib_;
    lib_ = nullptr;
  }
  // Follows find's result and the bitmap pointer unchecked, so it suits only names known to be
  // registered and painted. Tests that must report a missing sprite call find themselves and
  // assert first.
  static const Bitmap& bitmap(const std::string& name) { return *lib_->find(name)->bitmap; }
  static SpriteLibrary* lib_;
};
SpriteLibrary* StandardSprites::lib_ = nullptr;

TEST_F(StandardSprites, EveryNameIsRegisteredAndDrawn) {
  EXPECT_EQ(lib_->size(), StandardSpriteNames().size());
  for (const char* name : kRequiredSprites) {
    SCOPED_TRACE(name);
    const Sprite* s = lib_->find(name);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->bitmap && !s->bitmap->empty());
    const Bitmap& b = *s->bitmap;
    EXPECT_EQ(b.rgba.size(), size_t(b.width) * b.height * 4);
    // Area adds up alpha, so faint pixels count in part: a 100 by 100 sprite needs the equivalent
    // of more than 200 opaque ones.
    EXPECT_GT(Area(b), 0.02 * b.width * b.height) << "visibly drawn";
    EXPECT_LT(s->border.left + s->border.right, b.width);
    EXPECT_LT(s->border.top + s->border.bottom, b.height);
  }
}

TEST_F(StandardSprites, PaintedOnFirstUseTheSameWhateverTheOrder) {
  // Sprites are painted when a screen first shows them, so in any order: painting one must
  // never leave state behind that changes the next. Two libraries asked in opposite orders
  // hold the same pixels.
  SpriteLibrary reversed;
  RegisterStandardSprites(reversed);
  const std::vector<std::string>& names = StandardSpriteNames();
  // The whole reverse pass runs before the first comparison. Were these lookups made inside the
  // loop below, this library would be asked in forward order too.
  for (auto it = names.rbegin(); it != names.rend(); ++it) ASSERT_NE(reversed.find(*it), nullptr) << *it;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Sprite* a = lib_->find(name);
    const Sprite* b = reversed.find(name);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->bitmap->width, b->bitmap->width);
    EXPECT_EQ(a->bitmap->height, b->bitmap->height);
    EXPECT_TRUE(a->bitmap->rgba == b->bitmap->rgba);
    EXPECT_EQ(a->border.left, b->border.left);
    EXPECT_EQ(a->border.top, b->border.top);
  }
}

TEST_F(StandardSprites, TintableSpritesAreWhite) {
  for (const char* name : kTintable) {
    SCOPED_TRACE(name);
    const Bitmap& b = bitmap(name);
    for (size_t i = 0; i < b.rgba.size(); i += 4) {
      // A fully transparent pixel shows no colour, so its colour bytes may hold anything.
      if (b.rgba[i + 3] == 0) continue;
      ASSERT_GE(std::min({b.rgba[i], b.rgba[i + 1], b.rgba[i + 2]}), 250) << "pixel " << i / 4;
    }
  }
}

TEST_F(StandardSprites, NineSliceCentresStretchWithoutChange) {
  // Stretching repeats the centre row and column: every centre column must match its
  // neighbour, and for the frames without a vertical gradient every centre row too.
  struct Case {
    const char* name;
    // False where a vertical gradient makes the centre rows differ, which leaves only the columns
    // to compare.
    bool vertical;
  };
  for (const Case& c : {Case{"ui/panel", true}, Case{"ui/panel_shadow", true}, Case{"ui/track", true},
                        Case{"ui/button", false}}) {
    SCOPED_TRACE(c.name);
    const Sprite* s = lib_->find(c.name);
    ASSERT_TRUE(s && s->border.any());
    const Bitmap& b = *s->bitmap;
    // The centre spans x0 up to but not including x1: a sprite 64 wide with borders of 20 has
    // centre columns 20 to 43.
    int x0 = int(s->border.left), x1 = b.width - int(s->border.right);
    int y0 = int(s->border.top), y1 = b.height - int(s->border.bottom);
    // Each centre column is held against the first one, so a slow drift of one step per column
    // cannot pass. All rows take part, because the top and bottom edges stretch sideways too.
    for (int y = 0; y < b.height; ++y)
      for (int x = x0 + 1; x < x1; ++x)
        for (int k = 0; k < 4; ++k) ASSERT_NEAR(b.pixel(x, y)[k], b.pixel(x0, y)[k], 1) << x << "," << y;
    if (!c.vertical) continue;
    for (int y = y0 + 1; y < y1; ++y)
      for (int x = 0; x < b.width; ++x)
        for (int k = 0; k < 4; ++k) ASSERT_NEAR(b.pixel(x, y)[k], b.pixel(x, y0)[k], 1) << x << "," << y;
  }
}

TEST_F(StandardSprites, BlocksWearTheirOwnColours) {
  const uint32_t colours[] = {0x3A86FF, 0xFF8C1A, 0x2EC27E, 0x9B5DE5, 0xFFD23F, 0xF25F5C};
  for (int i = 0; i < 6; ++i) {
    for (const std::string& name : {"GAME-block" + std::to_string(i + 1), "GAME-hex" + std::to_string(i + 1)}) {
      SCOPED_TRACE(name);
      const Bitmap& b = bitmap(name);
      const uint8_t* px = b.pixel(b.width / 2, b.height * 2 / 3);
      Color want = Color::FromRgb(colours[i]);
      // Colour parts run from 0 to 1, hence the scaling. The first colour's red is 0x3A, or 58, so
      // 28 to 88 passes; the wide margin leaves room for shading.
      EXPECT_NEAR(px[0], want.r * 255, 30);
      EXPECT_NEAR(px[1], want.g * 255, 30);
      EXPECT_NEAR(px[2], want.b * 255, 30);
      EXPECT_EQ(px[3], 255);
      EXPECT_EQ(Alpha(b, 0, 0), 0) << "rounded or pointed corners";
    }
  }
}

TEST_F(StandardSprites, ContactSheetLaysThemOutOverTheBackground) {
  // The last name has no sprite; the sheet must still be composed from the other two.
  std::vector<std::string> names = {"ui/star", "GAME-block1", "no/such_sprite"};
  Bitmap sheet = ComposeContactSheet(*lib_, names, 0.5f, Color::FromRgb(0x1B1D2A), 2);
  ASSERT_FALSE(sheet.empty());
  EXPECT_GT(sheet.width, 2 * 64);
  EXPECT_GT(sheet.height, 2 * 64);
  const uint8_t* corner = sheet.pixel(0, 0);
  EXPECT_EQ(corner[0], 0x1B);
  EXPECT_EQ(corner[3], 255);
  int differing = 0;
  // Only red is compared with the background's, so a drawn pixel that happens to have red 0x1B
  // goes uncounted and the total errs low.
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) differing += sheet.rgba[i] != 0x1B;
  EXPECT_GT(differing, 1000);
}

}  // namespace
}  // namespace shell::art
