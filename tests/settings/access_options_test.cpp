// "Shapes on blocks" and "Reduced motion" through the whole headless game: the switches
// store and apply at once and after a restart; the symbols tell the six colours apart
// without colour (on the block, on the 40 % hint, square and hexagonal); reduced motion
// stills shakes and bursts but leaves the game's timing as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/game_play.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/motion.h"
#include "platform/object.h"
#include "platform/sprite.h"
#include "platform/widgets/fade_group.h"
#include "settings/access_options.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;
using board::GamePlay;
using settings::AccessOption;

namespace {

constexpr const char* kPanel = "Settings/SettingPanel/";

// The grey levels of a cell's own pixels (those the sprite covers), as a player who sees no
// colour would see them, scaled to mean 0 and spread 1: what is left is the pattern of light
// and dark on the cell, not how light its colour is. (Laid over a well at 40 %, as the hint
// is, a cell's greys change by one factor and one offset, which this scaling takes away: the
// hint tells its colours apart exactly as well as the block.)
std::vector<float> Pattern(const platform::Bitmap& b) {
  std::vector<float> g;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const uint8_t* p = b.pixel(x, y);
      if (p[3] < 250) {
        g.push_back(0);  // outside the cell (and its soft rim): the same for every colour
        continue;
      }
      g.push_back(0.2126f * p[0] / 255 + 0.7152f * p[1] / 255 + 0.0722f * p[2] / 255);
    }
  float mean = 0, n = 0;
  for (int i = 0; i < b.width * b.height; ++i)
    if (b.rgba[size_t(i) * 4 + 3] >= 250) mean += g[size_t(i)], ++n;
  mean /= n;
  float spread = 0;
  for (int i = 0; i < b.width * b.height; ++i)
    if (b.rgba[size_t(i) * 4 + 3] >= 250) spread += (g[size_t(i)] - mean) * (g[size_t(i)] - mean);
  spread = std::sqrt(spread / n);
  for (int i = 0; i < b.width * b.height; ++i)
    if (b.rgba[size_t(i) * 4 + 3] >= 250) g[size_t(i)] = (g[size_t(i)] - mean) / spread;
  return g;
}

float Distance(const std::vector<float>& a, const std::vector<float>& b) {
  float sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
  return sum / float(a.size());
}

class AccessOptionsTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    persistence::Set(keys::protoAccept, 1);
    persistence::Set(keys::Classic_playedBefore, 1);
  }
  void openPanel() { run("mode setting\nspawn MainScreen\nwait 0.3\ntap MainScreen/bottomBar/btn_setting\nwait 0.7\n"); }
  const platform::Bitmap& bitmap(const std::string& sprite) {
    const platform::Sprite* s = runtime().sprites().find(sprite);
    EXPECT_NE(s, nullptr) << sprite;
    static const platform::Bitmap none;
    return s ? *s->bitmap : none;
  }
  // The smallest and largest difference between the patterns of two of the six colours.
  std::pair<float, float> spread(const std::string& family) {
    std::vector<std::vector<float>> greys;
    for (int i = 1; i <= 6; ++i) greys.push_back(Pattern(bitmap(family + std::to_string(i))));
    float lo = 1e9f, hi = 0;
    for (size_t i = 0; i < greys.size(); ++i)
      for (size_t j = i + 1; j < greys.size(); ++j) {
        lo = std::min(lo, Distance(greys[i], greys[j]));
        hi = std::max(hi, Distance(greys[i], greys[j]));
      }
    return {lo, hi};
  }
};

TEST_F(AccessOptionsTest, TheSwitchesStoreApplyAndComeBackAfterARestart) {
  struct Case {
    const char* button;
    const keys::IntKey* key;
  } cases[] = {{"patterns_row/btn_patterns", &keys::blockSymbols}, {"motion_row/btn_motion", &keys::reducedMotion}};
  const platform::Bitmap plain = bitmap("GAME-block3");
  openPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(persistence::Get(*c.key), 0);
    run(std::string("tap ") + kPanel + c.button + "\n");
    EXPECT_EQ(persistence::Get(*c.key), 1);
  }
  EXPECT_TRUE(platform::ReducedMotion());
  EXPECT_NE(bitmap("GAME-block3").rgba, plain.rgba) << "the symbols show at once";

  launch();
  EXPECT_TRUE(platform::ReducedMotion());
  EXPECT_NE(bitmap("GAME-block3").rgba, plain.rgba);
  openPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* toggle = runtime().root().findDeep(std::string(c.button).substr(std::string(c.button).find('/') + 1))
                       ->get<settings::OptionSwitch>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isOn()) << "the switch opens on the stored choice";
    run(std::string("tap ") + kPanel + c.button + "\n");
    EXPECT_EQ(persistence::Get(*c.key), 0);
  }
  EXPECT_FALSE(platform::ReducedMotion());
  EXPECT_EQ(bitmap("GAME-block3").rgba, plain.rgba) << "off again, the blocks are plain";
}

TEST_F(AccessOptionsTest, SymbolsTellTheSixColoursApartWithoutColour) {
  for (const char* family : {"GAME-block", "GAME-hex"}) {
    SCOPED_TRACE(family);
    settings::SetOption(AccessOption::blockSymbols, false);
    const float plain = spread(family).first;
    settings::SetOption(AccessOption::blockSymbols, true);
    const float closest = spread(family).first;
    // Plain cells share one bevel, so in grey the closest two colours are nearly alike; with
    // the symbols even the closest two differ ten times as much.
    EXPECT_GT(closest, 10 * plain) << "closest symbols " << closest << ", closest plain cells " << plain;
  }
}

TEST_F(AccessOptionsTest, ReducedMotionLeavesNoBurstOfParticlesOnAClear) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full motion");
    settings::SetOption(AccessOption::reducedMotion, reduced);
    open("classic", "GamePlay");
    for (int c = 0; c < 9; ++c)
      if (c != 4) fillCell(4, c);
    putPiece(0, "block_1x1");
    run("drag 0 4 4\n");
    int most = 0;
    for (int f = 0; f < 60; ++f) {
      int particles = 0;
      GamePlay::instance->object().visit([&](const platform::Object& o) {
        if (o.name() == "particle" && o.activeInHierarchy()) ++particles;
        return true;
      });
      most = std::max(most, particles);
      frames(1);
    }
    EXPECT_EQ(board()[4], ".........") << "the row cleared either way";
    if (reduced) EXPECT_EQ(most, 0);
    else EXPECT_GT(most, 0);
  }
}

TEST_F(AccessOptionsTest, ReducedMotionPulsesTheClockInsteadOfShakingAndKeepsTheDrain) {
  std::vector<float> bars[2];
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full motion");
    settings::SetOption(AccessOption::reducedMotion, reduced);
    open("timer", "GamePlay");
    GamePlay& play = *GamePlay::instance;
    play.RestartTimer(20);
    float turned = 0, faded = 1;
    for (int f = 0; f < 60 * 10; ++f) {
      frames(1);
      if (f % 30 == 0) bars[reduced].push_back(play.Timer->rect().sizeDelta().x);
      platform::Object* clock = play.clockBG.get();
      ASSERT_NE(clock, nullptr);
      turned = std::max(turned, std::fabs(clock->rect().localRotation()));
      if (auto* group = clock->get<platform::FadeGroup>()) faded = std::min(faded, group->alpha());
    }
    ASSERT_TRUE(play.ifShakeClock) << "the warning is on";
    if (reduced) {
      EXPECT_EQ(turned, 0.0f);
      EXPECT_LT(faded, 0.8f);
    } else {
      EXPECT_GT(turned, 5.0f);
    }
  }
  EXPECT_EQ(bars[0], bars[1]) << "the bar drains the same with and without motion";
}

}  // namespace
