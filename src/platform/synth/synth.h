#pragma once
// A tiny synthesizer for the game's sounds, made at start-up: oscillators with an
// envelope and a pitch sweep, a one-pole low-pass and high-pass, mixing, echo and a
// small reverb. Work happens on float signals in [-1, 1] at 44100 Hz; ToPcm turns a
// finished signal into the 16-bit mono samples the audio output takes.

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

constexpr int kSynthRate = 44100;

using Signal = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Noise };

// Attack to full level, decay towards the sustain level, hold, then release to silence
// at the end of the note. Times in seconds.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.15f;
  float sustain = 0.0f;
  float release = 0.05f;
};

struct Tone {
  Wave wave = Wave::Sine;
  float frequency = 440;    // Hz at the start
  float endFrequency = 0;   // Hz at the end (exponential sweep); 0 keeps the pitch
  float duration = 0.25f;   // seconds, release included
  float gain = 0.5f;
  Envelope envelope{};
  float softness = 0.3f;    // square only: 0 hard edges, 1 nearly a sine
  float vibratoHz = 0;      // pitch wobble
  float vibratoCents = 0;
  uint32_t seed = 1;        // noise only: the same seed gives the same noise
};

// One note.
Signal Render(const Tone& tone);

// Adds `source` times `gain` into `into` starting at `atSeconds`, growing `into` as
// needed. MixLooped wraps instead of growing, for loops whose tails run round.
void Mix(Signal& into, const Signal& source, float atSeconds, float gain = 1);
void MixLooped(Signal& into, const Signal& source, float atSeconds, float gain = 1);

// One-pole filters. The sweep variant moves the cut-off exponentially from `fromHz` to
// `toHz` over the signal.
void LowPass(Signal& s, float cutoffHz);
void LowPassSweep(Signal& s, float fromHz, float toHz);
void HighPass(Signal& s, float cutoffHz);

// How effects treat the signal's end: a clip grows to hold the tail; a loop feeds its
// tail back into its start, so the loop point stays seamless.
enum class Tail { Grow, Wrap };

// Repeats the signal after `delaySeconds`, each repeat `feedback` times quieter;
// `mix` is the level of the repeats.
void Echo(Signal& s, float delaySeconds, float feedback, float mix, Tail tail = Tail::Grow);
// A small room: parallel comb filters into all-pass filters. `size` in 0..1 sets the
// decay time, `mix` the wet level.
void Reverb(Signal& s, float size, float mix, Tail tail = Tail::Grow);

// Fades in and out over the given times (seconds), so a clip starts and ends at zero.
void Fade(Signal& s, float inSeconds, float outSeconds);
// Scales so the loudest sample sits at `peakDb` dBFS (a silent signal stays silent).
void Normalize(Signal& s, float peakDb);
float PeakDb(const Signal& s);

std::vector<int16_t> ToPcm(const Signal& s);

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(float midiNote);

}  // namespace platform
