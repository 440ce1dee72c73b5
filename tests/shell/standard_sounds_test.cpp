// The game's standard sounds: all there, soft, starting and ending at silence, and the
// music loop, whose end must run into its start without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/synth/synth.h"
#include "shell/art/standard_sounds.h"

namespace shell::art {
namespace {

using platform::kSynthRate;

class StandardSounds : public testing::Test {
 protected:
  static void SetUpTestSuite() { sounds_ = new std::map<std::string, std::vector<int16_t>>(MakeStandardSounds()); }
  static void TearDownTestSuite() {
    delete sounds_;
    sounds_ = nullptr;
  }
  static std::map<std::string, std::vector<int16_t>>* sounds_;
};
std::map<std::string, std::vector<int16_t>>* StandardSounds::sounds_ = nullptr;

int PeakOf(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t v : s) p = std::max(p, std::abs(int(v)));
  return p;
}

TEST_F(StandardSounds, EveryClipIsThereSoftAndStartsAndEndsInSilence) {
  const char* const names[] = {"click", "pickup", "place", "clear1", "clear2", "clear3", "clear4", "combo",
                               "gameover", "newbest", "timer_warning", "purchase", "coin", "bomb_tick",
                               "explode", "cut", "reset", "star"};
  const int limit = int(32767 * std::pow(10.0, -3.0 / 20));  // -3 dBFS
  for (const char* name : names) {
    SCOPED_TRACE(name);
    auto it = sounds_->find(name);
    ASSERT_NE(it, sounds_->end());
    const std::vector<int16_t>& s = it->second;
    ASSERT_GT(s.size(), size_t(kSynthRate / 50));
    EXPECT_LT(s.size(), size_t(3 * kSynthRate)) << "clips are short";
    EXPECT_LT(PeakOf(s), limit);
    EXPECT_GT(PeakOf(s), limit / 10) << "audible";
    // The first and last few milliseconds ramp from and to silence.
    EXPECT_LT(std::abs(s.front()), 64);
    EXPECT_LT(std::abs(s.back()), 64);
    EXPECT_LT(std::abs(s[20]), PeakOf(s) / 4);
    EXPECT_LT(std::abs(s[s.size() - 20]), PeakOf(s) / 4);
  }
  // More lines, a longer chime.
  EXPECT_LT(sounds_->at("clear1").size(), sounds_->at("clear4").size());
}

TEST_F(StandardSounds, MusicLoopIsQuietAndItsEndRunsIntoItsStart) {
  auto it = sounds_->find("music_loop");
  ASSERT_NE(it, sounds_->end());
  const std::vector<int16_t>& s = it->second;
  double seconds = double(s.size()) / kSynthRate;
  EXPECT_GE(seconds, 16);
  EXPECT_LE(seconds, 24);
  EXPECT_LT(PeakOf(s), int(32767 * std::pow(10.0, -9.0 / 20)));
  EXPECT_GT(PeakOf(s), 1000);
  // The step from the last sample to the first is no bigger than the ordinary steps
  // inside the loop, and the slope carries on across the join too.
  std::vector<int> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
  int usualStep = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::abs(s.front() - s.back()), usualStep);
  EXPECT_LE(std::abs(s.front()), usualStep / 2) << "the first start begins near silence";
  int slopeBefore = s[s.size() - 1] - s[s.size() - 2], slopeAfter = s[1] - s[0];
  EXPECT_LE(std::abs(slopeAfter - slopeBefore), usualStep);
}

}  // namespace
}  // namespace shell::art
