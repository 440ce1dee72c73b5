/*
 * Synthesizes the game's clips and its music loop from code alone. Voice helpers render single
 * notes, clip functions mix notes and raw tones into one signal and may add effects, and the entry
 * point stores each result as 16-bit samples under its name. Clips go through Finish, which trims,
 * fades and levels them, so the gains inside a clip only set the balance between its parts. The
 * music skips Finish and is mixed round a fixed length, because a trimmed or faded end would no
 * longer meet its start.
 */
#include "shell/art/standard_sounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/synth/synth.h"

namespace shell::art {

using namespace platform;

namespace {

// Notes as MIDI numbers; melodies keep to the C major pentatonic (C D E G A).
constexpr float kC4 = 60, kD4 = 62, kE4 = 64, kG4 = 67, kA4 = 69;
// An octave is 12 numbers, so kC5 is kC4 + 12; the code below moves notes by whole octaves by
// adding or subtracting 12, 24 or 36.
constexpr float kC5 = 72, kD5 = 74, kE5 = 76, kG5 = 79, kA5 = 81;
constexpr float kC6 = 84, kD6 = 86, kE6 = 88, kG6 = 91, kA6 = 93, kC7 = 96;

// ---- Voices ----------------------------------------------------------------------

// A struck chime: a sine with a few quieter, faster-fading partials above it.
Signal Bell(float note, float length, float gain = 0.5f) {
  float hz = NoteHz(note);
  Signal s = Render({.wave = Wave::Sine, .frequency = hz, .duration = length, .gain = gain,
                     .envelope = {.attack = 0.002f, .decay = length, .release = 0.03f}});
  struct Partial {
    float ratio, gain, decay;
  };
  // Ratios multiply the note's frequency and decays are fractions of its length. A5 at 880 Hz gets
  // partials at 1760, 2640 and about 3661 Hz; the last is not a whole multiple, which gives the
  // metallic edge.
  for (Partial p : {Partial{2.0f, 0.32f, 0.45f}, Partial{3.0f, 0.12f, 0.25f}, Partial{4.16f, 0.05f, 0.12f}}) {
    Mix(s, Render({.wave = Wave::Sine, .frequency = hz * p.ratio, .duration = length, .gain = gain * p.gain,
                   .envelope = {.attack = 0.001f, .decay = length * p.decay, .release = 0.03f}}),
        0);
  }
  return s;
}

// A soft plucked note for melodies and arpeggios.
Signal Pluck(float note, float length, float gain = 0.5f) {
  float hz = NoteHz(note);
  // With no sustain the note dies away by itself after 70 % of its length, so overlapping notes in
  // a melody do not pile up.
  Envelope env{.attack = 0.004f, .decay = length * 0.7f, .sustain = 0, .release = 0.05f};
  Signal s = Render({.wave = Wave::Triangle, .frequency = hz, .duration = length, .gain = gain, .envelope = env});
  Mix(s, Render({.wave = Wave::Sine, .frequency = hz * 2, .duration = length, .gain = gain * 0.25f, .envelope = env}), 0);
  LowPass(s, 2800);
  return s;
}

// A slow, warm chord tone: two slightly detuned triangles, softened.
Signal Pad(float note, float length, float gain) {
  float hz = NoteHz(note);
  Envelope env{.attack = 1.1f, .decay = 1.8f, .sustain = 0.7f, .release = 1.6f};
  Signal s(0);
  // Seven cents either way is a factor of about 1.004, so A4 sounds at roughly 438.2 and 441.8 Hz
  // and the pair beats slowly. Each takes half the gain, so together they peak at no more than one
  // full tone.
  for (float cents : {-7.0f, 7.0f}) {
    Mix(s, Render({.wave = Wave::Triangle, .frequency = hz * std::exp2(cents / 1200), .duration = length,
                   .gain = gain * 0.5f, .envelope = env}),
        0);
  }
  LowPass(s, 1100);
  return s;
}

// A soft brassy note for the fanfare.
Signal Horn(float note, float length, float gain, float vibrato = 0) {
  float hz = NoteHz(note);
  // The release shrinks with short notes: 0.16 s gives 0.064 s, while 0.9 s would give 0.36 s and
  // is held to 0.25 s.
  Envelope env{.attack = 0.02f, .decay = 0.3f, .sustain = 0.6f, .release = std::min(0.25f, length * 0.4f)};
  Signal s = Render({.wave = Wave::Square, .frequency = hz, .duration = length, .gain = gain, .envelope = env,
                     .softness = 0.55f, .vibratoHz = 5.5f, .vibratoCents = vibrato});
  // The triangle gets no vibrato, so a steady pitch stays under the wavering square.
  Mix(s, Render({.wave = Wave::Triangle, .frequency = hz, .duration = length, .gain = gain * 0.6f, .envelope = env}), 0);
  LowPass(s, 2600);
  return s;
}

Signal Noise(float length, float gain, Envelope env, uint32_t seed) {
  return Render({.wave = Wave::Noise, .duration = length, .gain = gain, .envelope = env, .seed = seed});
}

// Drops the near-silent end, fades both ends and sets the level.
std::vector<int16_t> Finish(Signal s, float peakDb) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  // The threshold is relative to the peak, about 66 dB below it. A silent signal has a peak of 0
  // and no sample is below that, so it keeps its full length.
  size_t end = s.size();
  while (end > 0 && std::fabs(s[end - 1]) < peak * 0.0005f) --end;
  // Leaves 10 ms (441 samples at 44100 Hz) after the last audible sample, so most of the fade-out
  // falls on the quiet tail. The min keeps resize from lengthening a clip that ends sooner.
  s.resize(std::min(s.size(), end + size_t(kSynthRate / 100)));
  Fade(s, 0.003f, 0.012f);
  // Levelling follows the fades, so the requested peak holds for the finished samples even if a
  // fade lowered the loudest one.
  Normalize(s, peakDb);
  return ToPcm(s);
}

// Notes one after another, `step` seconds apart.
Signal Run(std::initializer_list<float> notes, float step, float length, float gain) {
  Signal s;
  float at = 0;
  for (float n : notes) {
    // Notes ring for `length`, not `step`, so they overlap whenever `length` is the longer; the
    // signal starts empty and relies on Mix to extend it.
    Mix(s, Bell(n, length, gain), at);
    at += step;
  }
  return s;
}

// ---- Clips -----------------------------------------------------------------------

Signal Click() {
  Signal s = Render({.frequency = 1500, .endFrequency = 900, .duration = 0.04f, .gain = 0.6f,
                     .envelope = {.attack = 0.001f, .decay = 0.03f, .release = 0.01f}});
  Signal tick = Noise(0.008f, 0.15f, {.attack = 0.0005f, .decay = 0.006f, .release = 0.002f}, 7);
  // Filtered before mixing, so only the noise loses its low end and the falling tone keeps its
  // body.
  HighPass(tick, 3000);
  Mix(s, tick, 0);
  return s;
}

Signal Pickup() {
  Envelope env{.attack = 0.004f, .decay = 0.09f, .release = 0.03f};
  Signal s = Render({.wave = Wave::Triangle, .frequency = 520, .endFrequency = 820, .duration = 0.11f, .gain = 0.5f,
                     .envelope = env});
  // Both ends of this slide are twice those above, so it stays exactly an octave higher all the
  // way.
  Mix(s, Render({.frequency = 1040, .endFrequency = 1640, .duration = 0.11f, .gain = 0.15f, .envelope = env}), 0);
  LowPass(s, 4000);
  return s;
}

Signal Place() {
  Signal s = Render({.frequency = 210, .endFrequency = 120, .duration = 0.14f, .gain = 0.7f,
                     .envelope = {.attack = 0.002f, .decay = 0.1f, .release = 0.03f}});
  Mix(s, Render({.wave = Wave::Triangle, .frequency = 420, .endFrequency = 300, .duration = 0.06f, .gain = 0.2f,
                 .envelope = {.attack = 0.001f, .decay = 0.04f, .release = 0.02f}}),
      0);
  Signal knock = Noise(0.03f, 0.25f, {.attack = 0.001f, .decay = 0.02f, .release = 0.01f}, 11);
  LowPass(knock, 1500);
  Mix(s, knock, 0);
  return s;
}

// More lines, more notes climbing the scale; four lines end on a shimmer.
Signal Clear(int lines) {
  static const float notes[] = {kE5, kG5, kC6, kE6, kG6};
  Signal s;
  // One line plays two notes and four lines play all five; the second test keeps larger counts
  // inside the table.
  for (int i = 0; i <= lines && i < 5; ++i) Mix(s, Bell(notes[i], 0.7f, 0.45f), 0.07f * i);
  if (lines >= 4) {
    // Starts one step after the fifth note, at 0.35 s, so the shimmer continues the climb in time.
    Mix(s, Run({kC7, kA6, kC7}, 0.05f, 0.4f, 0.12f), 0.07f * 5);
  }
  Reverb(s, 0.5f, 0.25f);
  return s;
}

Signal Combo() {
  Signal s = Run({kA5, kC6, kD6, kE6, kG6}, 0.045f, 0.5f, 0.4f);
  Mix(s, Run({kC7, kA6}, 0.06f, 0.5f, 0.12f), 0.25f);
  // The echo comes first so that its repeats get the reverb too.
  Echo(s, 0.12f, 0.3f, 0.3f);
  Reverb(s, 0.4f, 0.2f);
  return s;
}

Signal GameOver() {
  Signal s;
  const float notes[] = {kG4, kE4, kD4, kC4};
  for (int i = 0; i < 4; ++i) {
    // Notes start 0.3 s apart and last 0.45 s, so each runs into the next; the last is held to
    // close the phrase.
    float length = i == 3 ? 1.3f : 0.45f;
    Mix(s, Pluck(notes[i], length, 0.5f), 0.3f * i);
    Mix(s, Pluck(notes[i] + 12, length, 0.12f), 0.3f * i);
  }
  LowPass(s, 2200);
  Reverb(s, 0.65f, 0.3f);
  return s;
}

Signal NewBest() {
  Signal s;
  const float run[] = {kC5, kE5, kG5};
  for (int i = 0; i < 3; ++i) Mix(s, Horn(run[i], 0.16f, 0.4f), 0.12f * i);
  // The chord enters at 0.36 s, the next step of the 0.12 s run. Its three notes are quiet so that
  // the C6 above them carries the tune.
  for (float n : {kC5, kE5, kG5}) Mix(s, Horn(n, 0.9f, 0.16f), 0.36f);
  Mix(s, Horn(kC6, 0.9f, 0.4f, 12), 0.36f);
  Mix(s, Run({kG6, kC7}, 0.08f, 0.6f, 0.1f), 0.4f);
  Reverb(s, 0.55f, 0.25f);
  return s;
}

Signal TimerWarning() {
  Envelope env{.attack = 0.001f, .decay = 0.03f, .release = 0.01f};
  Signal s = Render({.frequency = 1800, .duration = 0.04f, .gain = 0.4f, .envelope = env});
  // An octave lower and slightly longer than the tone above, so it gives the short beep some
  // weight.
  Mix(s, Render({.frequency = 900, .duration = 0.06f, .gain = 0.5f, .envelope = {.attack = 0.001f, .decay = 0.05f,
                                                                                   .release = 0.01f}}),
      0);
  return s;
}

Signal Purchase() {
  Signal s = Bell(kA5 + 2, 0.25f, 0.45f);  // B5, then up a fourth
  // Entries at 0, 0.08, 0.16 and 0.21 s overlap, so the notes are heard as one rising gesture.
  Mix(s, Bell(kE6, 0.7f, 0.5f), 0.08f);
  Mix(s, Run({kG6, kC7}, 0.05f, 0.4f, 0.1f), 0.16f);
  Reverb(s, 0.4f, 0.2f);
  return s;
}

Signal Coin() {
  Signal s = Bell(kG6, 0.35f, 0.5f);
  Mix(s, Bell(kC7, 0.3f, 0.3f), 0.05f);
  return s;
}

Signal BombTick() {
  Signal s = Render({.frequency = 720, .endFrequency = 480, .duration = 0.06f, .gain = 0.6f,
                     .envelope = {.attack = 0.001f, .decay = 0.045f, .release = 0.01f}});
  Signal knock = Noise(0.012f, 0.2f, {.attack = 0.0005f, .decay = 0.008f, .release = 0.003f}, 23);
  LowPass(knock, 2500);
  Mix(s, knock, 0);
  return s;
}

Signal Explode() {
  Signal s = Render({.frequency = 110, .endFrequency = 36, .duration = 0.6f, .gain = 0.8f,
                     .envelope = {.attack = 0.004f, .decay = 0.45f, .release = 0.1f}});
  Signal rumble = Noise(0.7f, 0.6f, {.attack = 0.003f, .decay = 0.5f, .release = 0.15f}, 31);
  // The cutoff falls as the noise fades, so a bright blast darkens into a rumble.
  LowPassSweep(rumble, 2200, 120);
  Mix(s, rumble, 0);
  Reverb(s, 0.5f, 0.15f);
  return s;
}

Signal Cut() {
  // Two snips: a burst of bright noise and a faint metal ring each.
  Signal s;
  float at = 0;
  for (float pitch : {4200.0f, 3700.0f}) {
    // The pitch doubles as the noise seed, which gives the two snips different seeds.
    Signal snip = Noise(0.03f, 0.5f, {.attack = 0.0008f, .decay = 0.02f, .release = 0.008f}, uint32_t(pitch));
    HighPass(snip, 2500);
    Mix(snip, Render({.frequency = pitch, .duration = 0.06f, .gain = 0.12f,
                      .envelope = {.attack = 0.001f, .decay = 0.04f, .release = 0.01f}}),
        0);
    Mix(s, snip, at);
    at += 0.09f;
  }
  return s;
}

Signal Reset() {
  Signal s = Noise(0.55f, 0.6f, {.attack = 0.22f, .decay = 0.3f, .sustain = 0.5f, .release = 0.25f}, 41);
  // The cutoff rises here, the reverse of the explosion, so with the slow attack the noise swells
  // open like a rush of air.
  LowPassSweep(s, 300, 3200);
  HighPass(s, 180);
  return s;
}

Signal Star() {
  Signal s = Run({kE6, kG6, kC7}, 0.06f, 0.45f, 0.4f);
  Echo(s, 0.11f, 0.3f, 0.25f);
  return s;
}

// ---- Music -----------------------------------------------------------------------

// Eight bars at 90 beats a minute: four chords of two bars under a plucked arpeggio.
// Everything is mixed round the loop and the effects wrap, so the end runs straight
// into the start.
Signal MusicLoop() {
  // At 90 beats a minute a beat is 0.667 s, a bar 2.667 s and a chord 5.333 s, so the whole loop
  // lasts 21.33 s.
  constexpr float beat = 60.0f / 90;
  constexpr float bar = 4 * beat;
  constexpr float chordLength = 2 * bar;
  struct Chord {
    float bass;
    float pad[4];
    float arp[5];  // rising arpeggio notes for this chord
  };
  const Chord chords[] = {
      {kC4 - 24, {kC4, kE4, kG4, kD5}, {kC5, kD5, kE5, kG5, kA5}},
      {kA4 - 36, {kA4 - 12, kC4, kE4, kG4}, {kA4, kC5, kE5, kG5, kA5}},
      {kD4 - 24, {kA4 - 12, kD4, kG4, kC5}, {kD5, kE5, kG5, kA5, kC6}},
      {kG4 - 36, {kG4 - 12, kD4, kE4, kA4}, {kG4, kA4, kD5, kE5, kG5}},
  };
  Signal music(size_t(std::lround(4 * chordLength * kSynthRate)), 0.0f);
  // The arpeggio has its own buffer so that the echo reaches it alone, and the same length as the
  // music so that both wrap at the same point.
  Signal arps(music.size(), 0.0f);
  // Indexes into a chord's `arp`, so values must stay within 0 to 4. Over the first chord it plays
  // C5 E5 A5 E5 G5 D5 A5 E5.
  const int pattern[8] = {0, 2, 4, 2, 3, 1, 4, 2};
  for (int c = 0; c < 4; ++c) {
    const Chord& ch = chords[c];
    float start = c * chordLength;
    // Each pad outlasts its chord by 1.2 s to blend into the next; the last one's surplus wraps
    // round under the first chord.
    for (float n : ch.pad) MixLooped(music, Pad(n, chordLength + 1.2f, 0.16f), start);
    for (int b = 0; b < 2; ++b) {
      MixLooped(music, Pluck(ch.bass, bar * 0.9f, 0.22f), start + b * bar);
      // The second bar of each chord varies the pattern by starting it one step later.
      for (int i = 0; i < 8; ++i) {
        float note = ch.arp[pattern[(i + b) % 8]];
        // Eighth notes, a third of a second apart; even steps fall on the beat and are played
        // louder.
        MixLooped(arps, Pluck(note, 0.6f, i % 2 == 0 ? 0.16f : 0.11f), start + b * bar + i * beat / 2);
      }
    }
  }
  // The delay is 0.5 s, halfway between two eighth notes, so the repeats fill the gaps instead of
  // doubling the notes.
  Echo(arps, beat * 0.75f, 0.35f, 0.35f, Tail::Wrap);
  Mix(music, arps, 0);
  Reverb(music, 0.7f, 0.25f, Tail::Wrap);
  // Begin the loop at its quietest sample of the first 20 ms (a zero crossing), so the
  // very first start of the music does not click either. Turning a loop round keeps it
  // seamless.
  size_t quietest = 0;
  // Searches 882 samples at 44100 Hz and reads them without a length check, so the loop must stay
  // longer than that.
  for (size_t i = 1; i < size_t(kSynthRate / 50); ++i)
    if (std::fabs(music[i]) < std::fabs(music[quietest])) quietest = i;
  std::rotate(music.begin(), music.begin() + long(quietest), music.end());
  return music;
}

}  // namespace

std::map<std::string, std::vector<int16_t>> MakeStandardSounds() {
  std::map<std::string, std::vector<int16_t>> sounds;
  sounds["click"] = Finish(Click(), -10);
  sounds["pickup"] = Finish(Pickup(), -9);
  sounds["place"] = Finish(Place(), -7);
  // Yields "clear1" to "clear4", one clip for each count of lines.
  for (int lines = 1; lines <= 4; ++lines) sounds["clear" + std::to_string(lines)] = Finish(Clear(lines), -6);
  sounds["combo"] = Finish(Combo(), -6);
  sounds["gameover"] = Finish(GameOver(), -6);
  sounds["newbest"] = Finish(NewBest(), -5);
  sounds["timer_warning"] = Finish(TimerWarning(), -10);
  sounds["purchase"] = Finish(Purchase(), -6);
  sounds["coin"] = Finish(Coin(), -8);
  sounds["bomb_tick"] = Finish(BombTick(), -9);
  sounds["explode"] = Finish(Explode(), -4);
  sounds["cut"] = Finish(Cut(), -9);
  sounds["reset"] = Finish(Reset(), -8);
  sounds["star"] = Finish(Star(), -8);
  // The loop is not trimmed or faded: its end must meet its start.
  Signal music = MusicLoop();
  // The lowest peak of the set, so the clips stand out over the music.
  Normalize(music, -12);
  sounds["music_loop"] = ToPcm(music);
  return sounds;
}

}  // namespace shell::art
