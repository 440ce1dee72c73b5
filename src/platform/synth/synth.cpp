#include "platform/synth/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Sine by table lookup: fast enough to make every sound at start-up.
constexpr int kTableSize = 4096;
const std::array<float, kTableSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) t[i] = float(std::sin(kTwoPi * i / kTableSize));
    return t;
  }();
  return table;
}

float SineAt(float phase) {  // phase in [0, 1)
  const auto& t = SineTable();
  float x = phase * kTableSize;
  int i = int(x);
  float f = x - i;
  return t[i] + (t[i + 1] - t[i]) * f;
}

// Rational approximation of tanh, good to a few thousandths: shapes the soft square.
float SoftClip(float x) {
  if (x > 3) return 1;
  if (x < -3) return -1;
  float x2 = x * x;
  return x * (27 + x2) / (27 + 9 * x2);
}

// Noise comes from its own small generator so that making sounds never draws on the
// game's random source.
float NextNoise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return float(state) / 2147483648.0f - 1.0f;
}

int Samples(float seconds) { return std::max(0, int(std::lround(seconds * kSynthRate))); }

// Runs `effect` on two copies of the loop back to back and keeps the second: the
// second copy's start has received the tail of the first copy's end.
template <class Effect>
void Wrapped(Signal& s, Effect effect) {
  size_t n = s.size();
  if (n == 0) return;
  Signal twice(s);
  twice.insert(twice.end(), s.begin(), s.end());
  effect(twice);
  s.assign(twice.begin() + long(n), twice.begin() + long(2 * n));
}

void EchoInPlace(Signal& s, int delay, float feedback, float mix) {
  Signal line(s.size(), 0.0f);  // the dry signal plus its fed-back repeats
  for (size_t i = 0; i < s.size(); ++i) {
    float back = i >= size_t(delay) ? line[i - delay] : 0.0f;
    line[i] = s[i] + feedback * back;
    s[i] += mix * back;
  }
}

void ReverbInPlace(Signal& s, float size, float mix) {
  // Delay lengths (samples) are mutually prime so the echoes do not pile up.
  constexpr std::array<int, 4> combDelays = {1557, 1617, 1491, 1422};
  constexpr std::array<int, 2> allPassDelays = {556, 441};
  const float feedback = 0.70f + 0.26f * std::clamp(size, 0.0f, 1.0f);
  const float damping = 0.25f;
  Signal wet(s.size(), 0.0f);
  for (int delay : combDelays) {
    Signal buffer(delay, 0.0f);
    float low = 0;
    int pos = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      float out = buffer[pos];
      low = out * (1 - damping) + low * damping;  // darker repeats, like a real room
      buffer[pos] = s[i] + low * feedback;
      wet[i] += out * 0.25f;
      pos = pos + 1 == delay ? 0 : pos + 1;
    }
  }
  for (int delay : allPassDelays) {
    Signal buffer(delay, 0.0f);
    int pos = 0;
    for (float& w : wet) {
      float delayed = buffer[pos];
      float in = w;
      w = delayed - 0.5f * in;
      buffer[pos] = in + 0.5f * delayed;
      pos = pos + 1 == delay ? 0 : pos + 1;
    }
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] += mix * wet[i];
}

}  // namespace

float NoteHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f); }

namespace {

// The oscillator loop, made once per wave shape so the per-sample work has no switch.
template <Wave W>
void Oscillate(const Tone& tone, Signal& out) {
  const int n = int(out.size());
  const Envelope& env = tone.envelope;
  const float dt = 1.0f / kSynthRate;
  const float releaseStart = std::max(0.0f, tone.duration - env.release);
  // Decay falls to -60 dB of the way to sustain over `decay` seconds.
  const float decayStep = env.decay > 0 ? std::exp(-6.9f * dt / env.decay) : 0.0f;
  const float sweepEnd = tone.endFrequency > 0 ? tone.endFrequency : tone.frequency;
  const double sweepStep = n > 1 ? std::pow(double(sweepEnd) / tone.frequency, 1.0 / (n - 1)) : 1.0;
  const float sharpness = 1 + (1 - std::clamp(tone.softness, 0.0f, 1.0f)) * 14;
  const float clipNorm = 1 / SoftClip(sharpness);
  const bool vibrato = tone.vibratoCents != 0 && tone.vibratoHz > 0;
  uint32_t noise = tone.seed ? tone.seed : 1;
  // Phase in cycles, kept in [0, 1); the step grows or shrinks for a sweep.
  double step = double(tone.frequency) / kSynthRate;
  float phase = 0, vibratoPhase = 0;
  float decayLevel = 1;
  for (int i = 0; i < n; ++i) {
    float t = i * dt;
    float level;
    if (t < env.attack) {
      level = t / env.attack;
    } else {
      level = env.sustain + (1 - env.sustain) * decayLevel;
      decayLevel *= decayStep;
    }
    if (t > releaseStart) {
      float r = std::min(1.0f, (t - releaseStart) / env.release);
      level *= (1 - r) * (1 - r);
    }
    float v;
    if constexpr (W == Wave::Sine) v = SineAt(phase);
    if constexpr (W == Wave::Triangle) v = 4 * std::fabs(phase - 0.5f) - 1;
    if constexpr (W == Wave::Square) v = SoftClip(sharpness * SineAt(phase)) * clipNorm;
    if constexpr (W == Wave::Noise) v = NextNoise(noise);
    out[i] = v * level * tone.gain;
    float advance = float(step);
    if (vibrato) {
      advance *= std::exp2(tone.vibratoCents / 1200.0f * SineAt(vibratoPhase));
      vibratoPhase += tone.vibratoHz / float(kSynthRate);
      if (vibratoPhase >= 1) vibratoPhase -= 1;
    }
    phase += advance;
    while (phase >= 1) phase -= 1;
    step *= sweepStep;
  }
}

}  // namespace

Signal Render(const Tone& tone) {
  Signal out(Samples(tone.duration));
  if (out.empty() || (tone.wave != Wave::Noise && tone.frequency <= 0)) return out;
  switch (tone.wave) {
    case Wave::Sine: Oscillate<Wave::Sine>(tone, out); break;
    case Wave::Triangle: Oscillate<Wave::Triangle>(tone, out); break;
    case Wave::Square: Oscillate<Wave::Square>(tone, out); break;
    case Wave::Noise: Oscillate<Wave::Noise>(tone, out); break;
  }
  // The last sample is exactly silent when the note has a release.
  if (tone.envelope.release > 0) out.back() = 0;
  return out;
}

void Mix(Signal& into, const Signal& source, float atSeconds, float gain) {
  size_t start = size_t(Samples(atSeconds));
  if (into.size() < start + source.size()) into.resize(start + source.size(), 0.0f);
  for (size_t i = 0; i < source.size(); ++i) into[start + i] += source[i] * gain;
}

void MixLooped(Signal& into, const Signal& source, float atSeconds, float gain) {
  if (into.empty()) return;
  size_t pos = size_t(Samples(atSeconds)) % into.size();
  for (float v : source) {
    into[pos] += v * gain;
    pos = pos + 1 == into.size() ? 0 : pos + 1;
  }
}

void LowPass(Signal& s, float cutoffHz) {
  float a = 1 - std::exp(-float(kTwoPi) * cutoffHz / kSynthRate);
  float y = 0;
  for (float& v : s) v = y += a * (v - y);
}

void LowPassSweep(Signal& s, float fromHz, float toHz) {
  if (s.empty()) return;
  double hz = fromHz, step = std::pow(double(toHz) / fromHz, 1.0 / std::max<size_t>(1, s.size() - 1));
  float y = 0;
  for (float& v : s) {
    float w = float(kTwoPi * hz / kSynthRate);
    y += w / (1 + w) * (v - y);
    v = y;
    hz *= step;
  }
}

void HighPass(Signal& s, float cutoffHz) {
  float a = 1 - std::exp(-float(kTwoPi) * cutoffHz / kSynthRate);
  float low = 0;
  for (float& v : s) {
    low += a * (v - low);
    v -= low;
  }
}

void Echo(Signal& s, float delaySeconds, float feedback, float mix, Tail tail) {
  int delay = std::max(1, Samples(delaySeconds));
  feedback = std::clamp(feedback, 0.0f, 0.95f);
  if (tail == Tail::Wrap) {
    Wrapped(s, [&](Signal& x) { EchoInPlace(x, delay, feedback, mix); });
    return;
  }
  // Grow until the repeats have died away (-60 dB), but not past three seconds.
  int repeats = feedback > 0 ? int(std::ceil(std::log(0.001f) / std::log(feedback))) : 1;
  s.resize(s.size() + std::min<size_t>(size_t(repeats) * delay, size_t(Samples(3))), 0.0f);
  EchoInPlace(s, delay, feedback, mix);
}

void Reverb(Signal& s, float size, float mix, Tail tail) {
  if (tail == Tail::Wrap) {
    Wrapped(s, [&](Signal& x) { ReverbInPlace(x, size, mix); });
    return;
  }
  s.resize(s.size() + size_t(Samples(0.4f + 1.6f * std::clamp(size, 0.0f, 1.0f))), 0.0f);
  ReverbInPlace(s, size, mix);
}

void Fade(Signal& s, float inSeconds, float outSeconds) {
  size_t in = std::min(s.size(), size_t(Samples(inSeconds)));
  size_t out = std::min(s.size(), size_t(Samples(outSeconds)));
  // Raised-cosine ramps: no corner at either end of the ramp.
  for (size_t i = 0; i < in; ++i) s[i] *= float(0.5 - 0.5 * std::cos(kTwoPi / 2 * i / in));
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(kTwoPi / 2 * i / out));
}

float PeakDb(const Signal& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  return peak > 0 ? 20 * std::log10(peak) : -1000.0f;
}

void Normalize(Signal& s, float peakDb) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  if (peak <= 0) return;
  float scale = std::pow(10.0f, peakDb / 20) / peak;
  for (float& v : s) v *= scale;
}

std::vector<int16_t> ToPcm(const Signal& s) {
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) out[i] = int16_t(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767));
  return out;
}

}  // namespace platform
