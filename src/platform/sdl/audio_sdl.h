#pragma once
// Sound through SDL2_mixer. Effects share a pool of channels (the oldest is cut when all
// are busy); music is a clip looping on a channel of its own. Clips come from code
// (registerClip) or from "<folder>/<name>.wav" / ".ogg" in the first sounds folder that has
// one, on first use. The mixer works in the clips' own format, 16-bit mono, so a clip is held
// once at two bytes a sample (SDL converts the mix for the sound card). Without an audio
// device (no sound card, CI) it warns once and plays nothing; the game never notices.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;

namespace platform {

class SdlAudio : public AudioOutput {
 public:
  explicit SdlAudio(std::vector<std::string> soundsFolders);
  explicit SdlAudio(std::string soundsFolder = "assets/sounds")
      : SdlAudio(std::vector<std::string>{std::move(soundsFolder)}) {}
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void registerClip(const std::string& name, std::vector<int16_t> samples) override;
  void playClip(const std::string& name, float volume = 1) override;
  void playMusic(const std::string& name, float volume = 1) override;
  void stopMusic() override;
  bool musicPlaying() const override;

  // Scales every clip and the music (0..1); takes effect with the next clip or music call.
  void setMasterVolume(float volume) { master_ = volume; }

  // False when no device could be opened and everything is silent.
  bool deviceOpen() const { return open_; }

 private:
  struct Clip {
    std::vector<uint8_t> pcm;  // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* clip(const std::string& name);

  std::vector<std::string> folders_;
  bool open_ = false;
  float master_ = 1;
  int frequency_ = 0, channels_ = 0;
  uint16_t format_ = 0;
  std::map<std::string, std::unique_ptr<Clip>> clips_;
  std::set<std::string> missing_;
  std::string music_;  // the looping clip, "" when none
};

}  // namespace platform
