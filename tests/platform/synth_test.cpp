// The start-up synthesizer: pitch, envelopes, filters, mixing and effects measured on
// real signals. The game's own sounds are tested in tests/shell/standard_sounds_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/synth/synth.h"

namespace platform {
namespace {

// Renders tones or builds small signals by hand, runs them through the filters, mixers and
// effects, and judges the samples with shared measures: upward zero crossings for pitch, RMS for
// loudness and peak for level. Filters and effects change the signal they are given, so a test
// that needs the untouched one measures or copies it first. A count of 4410 samples stands for a
// tenth of a second. Crossings start at sample 1 at the earliest, since each compares a sample
// with its predecessor.
int UpwardCrossings(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
  int n = 0;
  for (size_t i = std::max<size_t>(from, 1); i < std::min(to, s.size()); ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

// Sums in double so that long signals lose little precision, and returns 0 for an empty range
// instead of dividing by zero.
float Rms(const Signal& s, size_t from = 0, size_t to = SIZE_MAX) {
  double sum = 0;
  size_t end = std::min(to, s.size());
  for (size_t i = from; i < end; ++i) sum += double(s[i]) * s[i];
  return end > from ? float(std::sqrt(sum / (end - from))) : 0.0f;
}

float Peak(const Signal& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Full sustain and one-millisecond ramps keep the level flat nearly throughout, so pitch and gain
// can be measured over the whole signal.
Tone Steady(Wave wave, float hz, float seconds) {
  return {.wave = wave, .frequency = hz, .duration = seconds, .gain = 0.5f,
          .envelope = {.attack = 0.001f, .decay = 0, .sustain = 1, .release = 0.001f}};
}

TEST(Synth, OscillatorsPlayTheirPitchAtTheirGain) {
  for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Square}) {
    SCOPED_TRACE(int(wave));
    Signal s = Render(Steady(wave, 441, 1.0f));
    ASSERT_EQ(s.size(), size_t(kSynthRate));
    EXPECT_NEAR(UpwardCrossings(s), 441, 2);
    EXPECT_NEAR(Peak(s), 0.5f, 0.02f);
  }
  EXPECT_NEAR(NoteHz(69), 440.0f, 0.01f);
  EXPECT_NEAR(NoteHz(81), 880.0f, 0.01f);
}

TEST(Synth, NoiseRepeatsForTheSameSeedOnly) {
  Tone tone{.wave = Wave::Noise, .duration = 0.05f, .gain = 0.5f};
  Signal a = Render(tone), b = Render(tone);
  tone.seed = 99;
  Signal c = Render(tone);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_GT(Rms(a), 0.05f);
}

TEST(Synth, SweepsMoveThePitchFromStartToEnd) {
  Tone tone = Steady(Wave::Sine, 200, 1.0f);
  // The end is four times the start, so after t seconds the pitch is 200 * 4^t Hz; the last tenth
  // runs from about 696 to 800 Hz.
  tone.endFrequency = 800;
  Signal s = Render(tone);
  // An exponential sweep: about 21 crossings in the first tenth of a second, 75 in the last.
  EXPECT_NEAR(UpwardCrossings(s, 0, 4410), 21, 3);
  EXPECT_NEAR(UpwardCrossings(s, s.size() - 4410), 75, 3);
}

TEST(Synth, EnvelopeRisesDecaysToSustainAndReleasesToSilence) {
  Tone tone{.frequency = 1000, .duration = 1.0f, .gain = 1,
            .envelope = {.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.2f}};
  Signal s = Render(tone);
  // At 1000 Hz the 441-sample window holds about ten cycles, so its peak follows the envelope and
  // not the phase of one wave.
  auto levelAt = [&](float seconds) { return Peak(Signal(s.begin() + long(seconds * kSynthRate),
                                                         s.begin() + long(seconds * kSynthRate) + 441)); };
  EXPECT_LT(levelAt(0.0f), 0.1f);
  EXPECT_GT(levelAt(0.1f), 0.9f);
  EXPECT_NEAR(levelAt(0.5f), 0.5f, 0.03f);
  EXPECT_LT(levelAt(0.95f), 0.08f);
  EXPECT_EQ(s.back(), 0.0f);
}

TEST(Synth, FiltersKeepTheirBandAndCutTheOther) {
  Signal low = Render(Steady(Wave::Sine, 100, 0.5f)), high = Render(Steady(Wave::Sine, 8000, 0.5f));
  // Skipping the first tenth of a second keeps the filters' settling out of the comparison.
  float lowRms = Rms(low, 4410), highRms = Rms(high, 4410);
  Signal lowPassed = low, highCut = high;
  LowPass(lowPassed, 1000);
  LowPass(highCut, 1000);
  EXPECT_GT(Rms(lowPassed, 4410), lowRms * 0.95f);
  EXPECT_LT(Rms(highCut, 4410), highRms * 0.2f);

  Signal lowCut = low, highPassed = high;
  HighPass(lowCut, 2000);
  HighPass(highPassed, 2000);
  EXPECT_LT(Rms(lowCut, 4410), lowRms * 0.1f);
  EXPECT_GT(Rms(highPassed, 4410), highRms * 0.75f);  // a gentle one-pole slope

  Signal swept = Render(Steady(Wave::Noise, 0, 1.0f));
  LowPassSweep(swept, 100, 10000);
  EXPECT_LT(Rms(swept, 0, 4410), Rms(swept, swept.size() - 4410));
}

TEST(Synth, MixGrowsAndMixLoopedWrapsRound) {
  Signal into(10, 0.0f);
  Signal one(100, 1.0f);
  // The 100 samples start at 50 and end at 150, so the signal must grow, and the gap after its
  // first 10 samples is filled with silence.
  Mix(into, one, 50.0f / kSynthRate, 0.5f);
  ASSERT_EQ(into.size(), 150u);
  EXPECT_EQ(into[49], 0.0f);
  EXPECT_EQ(into[50], 0.5f);

  Signal loop(100, 0.0f);
  Signal tail(30, 1.0f);
  MixLooped(loop, tail, 80.0f / kSynthRate);
  ASSERT_EQ(loop.size(), 100u);
  EXPECT_EQ(loop[99], 1.0f);
  EXPECT_EQ(loop[9], 1.0f);   // the last ten samples ran round to the start
  EXPECT_EQ(loop[10], 0.0f);
  EXPECT_EQ(loop[79], 0.0f);
}

TEST(Synth, EchoRepeatsAnImpulseAtTheDelayEachTimeQuieter) {
  Signal s(100, 0.0f);
  s[0] = 1;
  const int delay = 441;
  // The first repeat has the level 0.6 and each later one is the one before times the feedback
  // 0.5: 0.6, 0.3, 0.15.
  Echo(s, float(delay) / kSynthRate, 0.5f, 0.6f);
  ASSERT_GT(s.size(), size_t(3 * delay));
  EXPECT_FLOAT_EQ(s[delay], 0.6f);
  EXPECT_FLOAT_EQ(s[2 * delay], 0.3f);
  EXPECT_FLOAT_EQ(s[3 * delay], 0.15f);
  EXPECT_EQ(s[delay + 1], 0.0f);
}

TEST(Synth, WrappedEffectsFeedTheTailIntoTheStart) {
  // An impulse at the end of a loop: its echo and reverb arrive at the loop's start.
  Signal echoLoop(1000, 0.0f), reverbLoop(20000, 0.0f);
  echoLoop[990] = 1;
  reverbLoop[19000] = 1;
  // The echo is due at 990 + 100 = 1090, which wraps to sample 90 in a loop of 1000.
  Echo(echoLoop, 100.0f / kSynthRate, 0.5f, 0.5f, Tail::Wrap);
  Reverb(reverbLoop, 0.5f, 0.5f, Tail::Wrap);
  ASSERT_EQ(echoLoop.size(), 1000u);
  ASSERT_EQ(reverbLoop.size(), 20000u);
  EXPECT_FLOAT_EQ(echoLoop[90], 0.5f);
  EXPECT_GT(Rms(reverbLoop, 0, 5000), 0.001f);

  Signal grown(1000, 0.0f);
  grown[0] = 1;
  Reverb(grown, 0.5f, 0.5f);
  EXPECT_GT(grown.size(), size_t(kSynthRate / 2));
  // The original signal ended at sample 1000, so this range holds nothing but the added tail.
  EXPECT_GT(Rms(grown, 2000, 10000), 0.001f);
}

TEST(Synth, FinishingStepsFadeNormalizeAndClamp) {
  Signal s(4410, 0.8f);
  Fade(s, 0.01f, 0.01f);
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_EQ(s.back(), 0.0f);
  EXPECT_FLOAT_EQ(s[2205], 0.8f);
  Normalize(s, -6);
  EXPECT_NEAR(PeakDb(s), -6.0f, 0.01f);

  Signal silent(100, 0.0f);
  Normalize(silent, -6);
  EXPECT_EQ(Peak(silent), 0.0f);

  // Values beyond 1 are clamped, and both ends scale by 32767, so -1 gives -32767. The half
  // becomes 16383.5, which rounds to 16384.
  std::vector<int16_t> pcm = ToPcm({-2.0f, -1.0f, 0.0f, 0.5f, 1.0f, 3.0f});
  EXPECT_EQ(pcm, (std::vector<int16_t>{-32767, -32767, 0, 16384, 32767, 32767}));
}

}  // namespace
}  // namespace platform
