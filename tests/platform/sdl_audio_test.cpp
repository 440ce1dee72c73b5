// SDL2_mixer output on SDL's dummy audio driver (no sound card needed), and the silent
// fallback when no device can be opened.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include <cstring>

#include "platform/sdl/audio_sdl.h"
#include "platform/synth/wav_file.h"

namespace platform {
namespace {

std::vector<int16_t> Tone(float seconds) {
  std::vector<int16_t> samples(size_t(seconds * 44100));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000 * std::sin(i * 2 * 3.14159f * 440 / 44100));
  return samples;
}

void Put32(std::ofstream& out, uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF)); }
void Put16(std::ofstream& out, uint16_t v) { for (int i = 0; i < 2; ++i) out.put(char((v >> (8 * i)) & 0xFF)); }

// A plain 16-bit mono PCM WAV file.
void WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  uint32_t bytes = uint32_t(samples.size() * 2);
  out << "RIFF";
  Put32(out, 36 + bytes);
  out << "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, 44100);
  Put32(out, 44100 * 2);
  Put16(out, 2);
  Put16(out, 16);
  out << "data";
  Put32(out, bytes);
  for (int16_t s : samples) Put16(out, uint16_t(s));
}

// SDL reads the audio driver from the environment when its audio subsystem starts.
class ScopedAudioDriver {
 public:
  explicit ScopedAudioDriver(const char* name) {
    if (const char* v = std::getenv("SDL_AUDIODRIVER")) saved_ = v;
    ::setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~ScopedAudioDriver() {
    if (saved_)
      ::setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
    else
      ::unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> saved_;
};

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sounds = std::filesystem::temp_directory_path() / ("bp_sounds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(sounds);
  }
  void TearDown() override { std::filesystem::remove_all(sounds); }
  std::filesystem::path sounds;
};

TEST_F(SdlAudioTest, LoopsMusicFromRegisteredClipsAndFiles) {
  WriteWav(sounds / "calm.wav", Tone(0.2f));
  std::ofstream(sounds / "broken.wav") << "RIFF but nothing after it";

  ScopedAudioDriver driver("dummy");
  SdlAudio audio(sounds.string());
  ASSERT_TRUE(audio.deviceOpen()) << "the dummy driver should always open";
  audio.registerClip("click", Tone(0.05f));
  audio.playClip("click");
  for (int i = 0; i < 40; ++i) audio.playClip("click", 0.5f);  // more than there are channels

  audio.playMusic("click");
  EXPECT_TRUE(audio.musicPlaying());
  audio.playMusic("click", 0.3f);  // the same music again only changes its volume
  EXPECT_TRUE(audio.musicPlaying());
  audio.stopMusic();
  EXPECT_FALSE(audio.musicPlaying());

  audio.playMusic("calm");  // loaded from the sounds folder on first use
  EXPECT_TRUE(audio.musicPlaying());

  audio.playMusic("broken");
  EXPECT_FALSE(audio.musicPlaying());
  audio.playMusic("nowhere");
  EXPECT_FALSE(audio.musicPlaying());
  audio.playClip("nowhere");
}

TEST_F(SdlAudioTest, SoundFilesTheBuildWritesReadBackAsTheirSamples) {
  // The build renders the game's sounds into these files; SDL must read back exactly the
  // samples written, as 16-bit mono at the synthesizer's rate, or the game plays noise.
  std::vector<int16_t> samples = Tone(0.1f);
  samples.push_back(-32768);
  samples.push_back(32767);
  const std::filesystem::path path = sounds / "tone.wav";
  ASSERT_TRUE(WriteWavFile(path.string(), samples));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));

  SDL_AudioSpec loaded;
  Uint8* data = nullptr;
  Uint32 length = 0;
  ASSERT_NE(SDL_LoadWAV(path.c_str(), &loaded, &data, &length), nullptr) << SDL_GetError();
  EXPECT_EQ(loaded.freq, 44100);
  EXPECT_EQ(loaded.format, AUDIO_S16LSB);
  EXPECT_EQ(loaded.channels, 1);
  ASSERT_EQ(length, samples.size() * 2);
  std::vector<int16_t> back(samples.size());
  std::memcpy(back.data(), data, length);
  SDL_FreeWAV(data);
  EXPECT_EQ(back, samples);

  // Found in the second sounds folder when the first lacks it, as the game looks in its
  // assets and then beside the program.
  ScopedAudioDriver driver("dummy");
  SdlAudio audio(std::vector<std::string>{(sounds / "nothing-here").string(), sounds.string()});
  ASSERT_TRUE(audio.deviceOpen());
  audio.playMusic("tone");
  EXPECT_TRUE(audio.musicPlaying());
}

TEST_F(SdlAudioTest, WithoutADeviceEverythingIsSilentButConsistent) {
  ScopedAudioDriver driver("no-such-driver");
  SdlAudio audio(sounds.string());
  EXPECT_FALSE(audio.deviceOpen());
  audio.registerClip("click", Tone(0.05f));
  audio.playClip("click");
  audio.playMusic("click");
  EXPECT_TRUE(audio.musicPlaying());
  audio.stopMusic();
  EXPECT_FALSE(audio.musicPlaying());
}

}  // namespace
}  // namespace platform
