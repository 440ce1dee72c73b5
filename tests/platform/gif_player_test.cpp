// The GIF player on a real runtime: frames composited as browsers do (disposal, transparency,
// interlacing), each shown for its own delay on the unscaled clock, damaged and oversized
// files refused without losing what was shown, and the frames' sprites given back.

#include "platform/widgets/gif_player.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/widgets/image.h"
#include "support/gif_writer.h"
#include "support/runtime_fixture.h"

namespace {

using platform::GifPlayer;
using testing_support::GifFrame;
using testing_support::GifPicture;
using testing_support::PlainGif;
using testing_support::WriteGif;
using Rgba = std::array<int, 4>;

// Channels are ints rather than bytes so that pixel() can answer -1 for a missing sprite, a value
// that matches none of these colours.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// 4 x 4: red everywhere for 0.1 s; a green 2 x 2 square with one transparent pixel for
// 0.25 s, then put back ("previous"); a blue corner with delay 0 (so 0.1 s), then cleared
// ("background"); a green dot for 0.02 s.
std::vector<uint8_t> FourFrames() {
  // The fourth colour, index 3, never shows as white: the only frame that uses it declares it
  // transparent.
  GifPicture picture{4, 4, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}, {}};
  picture.frames.push_back({0, 0, 4, 4, std::vector<uint8_t>(16, 0), 10, DISPOSE_DO_NOT});
  // Indices run row by row from the frame's own corner at (1,1), so the 3 in second place makes
  // the hole at canvas pixel (2,1). The delay is in hundredths of a second: 25 is 0.25 s.
  picture.frames.push_back({1, 1, 2, 2, {1, 3, 1, 1}, 25, DISPOSE_PREVIOUS, 3});
  picture.frames.push_back({0, 0, 1, 1, {2}, 0, DISPOSE_BACKGROUND});
  picture.frames.push_back({3, 3, 1, 1, {1}, 2, DISPOSAL_UNSPECIFIED});
  return WriteGif(picture);
}

// Counts the error lines logged during its own lifetime. The log keeps a bare pointer to this
// object, so it has to stay where it was built, and only one can listen at a time: the destructor
// removes whatever observer is set.
struct ErrorCount {
  int errors = 0;
  ErrorCount() { platform::log::setObserver(&ErrorCount::observe, this); }
  ~ErrorCount() { platform::log::setObserver(nullptr, nullptr); }
  static void observe(std::string_view level, std::string_view, void* self) {
    if (level == "error") ++static_cast<ErrorCount*>(self)->errors;
  }
};

// The RuntimeTest base is built before these members, so its runtime exists when the host is
// created; host comes before player because player's initializer uses it.
class GifPlayerTest : public testing_support::RuntimeTest {
 protected:
  platform::Object* host = platform::Object::Create("Gif");
  GifPlayer* player = host->add<GifPlayer>();

  // Reads a composited frame back through the sprite registered under its name, so it checks both
  // the picture and that the sprite still exists. A missing sprite gives a mismatch instead of a
  // null dereference.
  Rgba pixel(int frame, int x, int y) {
    const platform::Sprite* sprite = runtime.sprites().find(player->frameSprite(frame));
    if (!sprite) return {-1, -1, -1, -1};
    const uint8_t* p = sprite->bitmap->pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  // Needs the Image to exist already, so call it only after a load has succeeded.
  std::string shown() const { return host->get<platform::Image>()->sprite(); }
};

TEST_F(GifPlayerTest, CompositesFramesWithDisposalAndTransparency) {
  ASSERT_TRUE(player->loadBytes(FourFrames()));
  ASSERT_EQ(player->frameCount(), 4);
  EXPECT_EQ(player->width(), 4);
  EXPECT_EQ(player->height(), 4);
  ASSERT_NE(host->get<platform::Image>(), nullptr) << "the player adds its Image";
  EXPECT_EQ(shown(), player->frameSprite(0));

  struct Case {
    int frame, x, y;
    Rgba expected;
    const char* why;
  };
  // A frame's disposal shows only in the picture after it: the square of frame 1 is gone in frame
  // 2, and the corner of frame 2 is gone in frame 3.
  const Case cases[] = {
      {0, 0, 0, kRed, "first frame fills the canvas"},
      {0, 3, 3, kRed, "first frame fills the canvas"},
      {1, 1, 1, kGreen, "square drawn"},
      {1, 2, 1, kRed, "transparent pixel shows the frame below"},
      {1, 2, 2, kGreen, "square drawn"},
      {1, 0, 0, kRed, "outside the square the canvas stays"},
      {2, 0, 0, kBlue, "corner drawn"},
      {2, 1, 1, kRed, "\"previous\" put back what was under the square"},
      {3, 0, 0, kClear, "\"background\" cleared the corner to transparent"},
      {3, 3, 3, kGreen, "dot drawn"},
      {3, 1, 1, kRed, "the rest is kept"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pixel(c.frame, c.x, c.y), c.expected) << "frame " << c.frame << " (" << c.x << "," << c.y << "): " << c.why;
}

// Interlacing stores eight rows in the order 0, 4, 2, 6, 1, 3, 5, 7. If that were taken for the
// screen order, row 5 would show row 3's red instead of blue, and row 6 would show row 5's blue
// instead of red.
TEST_F(GifPlayerTest, InterlacedRowsLandWhereTheyBelong) {
  GifPicture picture{2, 8, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}, {}};
  GifFrame frame{0, 0, 2, 8, {}, 10};
  frame.interlace = true;
  for (int y = 0; y < 8; ++y) frame.indices.insert(frame.indices.end(), 2, uint8_t(y % 3));
  picture.frames.push_back(frame);
  ASSERT_TRUE(player->loadBytes(WriteGif(picture)));
  const Rgba byIndex[] = {kRed, kGreen, kBlue};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(pixel(0, 1, y), byIndex[y % 3]) << "row " << y;
}

TEST_F(GifPlayerTest, EachFrameStaysForItsDelayAndLoopsOnUnscaledTime) {
  ASSERT_TRUE(player->loadBytes(FourFrames()));
  EXPECT_FLOAT_EQ(player->frameSeconds(0), 0.1f);
  EXPECT_FLOAT_EQ(player->frameSeconds(1), 0.25f);
  EXPECT_FLOAT_EQ(player->frameSeconds(2), 0.1f) << "a delay of 0 plays as 0.1 s";
  EXPECT_FLOAT_EQ(player->frameSeconds(3), 0.02f);

  runtime.clock().timeScale = 0;  // a paused game: the GIF goes on
  frames(1);
  player->play();
  EXPECT_TRUE(player->isPlaying());
  // Frames after play() -> frame shown. Frame ends: 0.1, 0.35, 0.45, 0.47, then 0.57, ...
  const std::pair<int, int> timeline[] = {{5, 0}, {7, 1}, {20, 1}, {22, 2}, {26, 2}, {28, 3}, {31, 0}, {33, 0}, {36, 1}};
  int done = 0;
  // The timeline counts from play(), while frames() steps onward, hence the difference. At 60
  // frames a second, 28 frames are 0.467 s, inside the last frame's 0.45 to 0.47, and 31 are 0.517
  // s, in the second round. The counts avoid exact borders such as 27 frames, 0.45 s, where
  // rounding would decide.
  for (auto [at, expected] : timeline) {
    frames(at - done);
    done = at;
    EXPECT_EQ(player->currentFrame(), expected) << "after " << at << " frames";
    EXPECT_EQ(shown(), player->frameSprite(expected));
  }

  player->stop();
  frames(60);
  EXPECT_EQ(player->currentFrame(), 1) << "stop keeps the frame shown";
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(GifPlayerTest, RefusesDamagedAndOversizedFilesAndKeepsWhatItShowed) {
  ASSERT_TRUE(player->loadBytes(FourFrames()));
  player->play();
  // 0.117 s is past the first frame's 0.1 s, so a refused load that fell back to frame 0 would be
  // noticed.
  frames(7);
  ASSERT_EQ(player->currentFrame(), 1);
  const std::string before = shown();

  std::vector<uint8_t> good = FourFrames();
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 6);
  std::vector<uint8_t> noise(200);
  // A fixed formula gives the same bytes on every run; the first is 11, not the G that a GIF
  // starts with.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 37 + 11);
  // One pixel over the limit around a valid 1 x 1 frame, so only the canvas width can be the
  // reason for refusal.
  GifPicture wide{platform::kGifMaxSide + 1, 2, {{0, 0, 0}, {255, 255, 255}}, {{0, 0, 1, 1, {1}}}};
  GifPicture wideFrame{4, 4, {{0, 0, 0}, {255, 255, 255}}, {}};
  // Here the canvas is small and the frame itself is too wide, which a check of the canvas size
  // alone would let through.
  wideFrame.frames.push_back({0, 0, platform::kGifMaxSide + 1, 1, std::vector<uint8_t>(platform::kGifMaxSide + 1, 1)});
  const std::pair<const char*, std::vector<uint8_t>> damaged[] = {
      {"empty", {}},
      {"header only", headerOnly},
      {"not a GIF", noise},
      {"cut inside a frame", truncated},
      {"canvas too wide", WriteGif(wide)},
      {"frame too wide", WriteGif(wideFrame)},
  };
  for (const auto& [what, bytes] : damaged) {
    // A fresh counter for each file, so every case has to log exactly one line of its own.
    ErrorCount log;
    EXPECT_FALSE(player->loadBytes(bytes)) << what;
    EXPECT_EQ(log.errors, 1) << what << ": one error line";
    EXPECT_EQ(player->frameCount(), 4) << what;
    EXPECT_EQ(shown(), before) << what;
    EXPECT_EQ(pixel(1, 1, 1), kGreen) << what << ": the old frames are still there";
  }
  EXPECT_TRUE(player->isPlaying());
  // The refused loads step no frames, so this makes 7 + 16 = 23 frames, or 0.383 s, within frame
  // 2's 0.35 to 0.45. Had a refusal restarted the GIF, 16 frames would be 0.267 s and still show
  // frame 1.
  frames(16);
  EXPECT_EQ(player->currentFrame(), 2) << "the old GIF plays on";

  // The trailer is the single last byte of a GIF, so every frame before it is complete, unlike in
  // the file cut in half above.
  std::vector<uint8_t> noTrailer(good.begin(), good.end() - 1);
  EXPECT_TRUE(player->loadBytes(noTrailer)) << "a file without its trailer keeps its whole frames";
  EXPECT_EQ(player->frameCount(), 4);
}

TEST_F(GifPlayerTest, LongFilesAreCutAtTheFrameLimit) {
  ASSERT_TRUE(player->loadBytes(PlainGif(int(platform::kGifMaxFrames) + 5, 1, 1)));
  EXPECT_EQ(size_t(player->frameCount()), platform::kGifMaxFrames);
  // Big canvases are cut by the pixel budget instead (small frames on a big canvas).
  GifPicture big{platform::kGifMaxSide, platform::kGifMaxSide, {{0, 0, 0}, {255, 255, 255}}, {}};
  // Each frame draws one pixel but counts as a whole canvas against the budget. Forty must be no
  // fewer than the frames the budget allows, or the count below would not be reached.
  big.frames.assign(40, GifFrame{0, 0, 1, 1, {1}});
  ASSERT_TRUE(player->loadBytes(WriteGif(big)));
  EXPECT_EQ(size_t(player->frameCount()),
            platform::kGifMaxTotalPixels / (size_t(platform::kGifMaxSide) * platform::kGifMaxSide));
}

TEST_F(GifPlayerTest, FramesAreSpritesOfTheirOwnThatLeaveWithThePlayer) {
  // Taken before the first load, so the counts below are the frames' sprites alone.
  const size_t baseline = runtime.sprites().size();
  ASSERT_TRUE(player->loadBytes(FourFrames()));
  EXPECT_EQ(runtime.sprites().size(), baseline + 4);
  ASSERT_TRUE(player->loadBytes(PlainGif(2)));
  EXPECT_EQ(runtime.sprites().size(), baseline + 2) << "a new load replaces the old frames";

  platform::Object* other = platform::Object::Create("Other");
  GifPlayer* second = other->add<GifPlayer>();
  ASSERT_TRUE(second->loadBytes(PlainGif(2)));
  EXPECT_NE(second->frameSprite(0), player->frameSprite(0)) << "names are unique per player";

  platform::Object* copy = platform::Object::Instantiate(*other);
  frames(1);
  GifPlayer* cloned = copy->get<GifPlayer>();
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->frameCount(), 2);
  EXPECT_EQ(copy->get<platform::Image>()->sprite(), cloned->frameSprite(0));
  // Two each for player, second and the clone: a clone registers its own sprites instead of
  // sharing those of its source.
  EXPECT_EQ(runtime.sprites().size(), baseline + 6);

  // Both the clone's source and the first player go, taking four of the six sprites; the clone's
  // frames have to outlive the object they were copied from.
  platform::Object::Destroy(other);
  platform::Object::Destroy(host);
  frames(1);
  EXPECT_EQ(runtime.sprites().size(), baseline + 2) << "only the clone's frames are left";
  EXPECT_NE(runtime.sprites().find(cloned->frameSprite(1)), nullptr);
}

}  // namespace
