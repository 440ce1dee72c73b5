#pragma once
// Sound output. Clips and music are referred to by name (a file under assets/sounds/
// without extension, or a clip registered in code). The headless game uses the
// recording output, so tests can see what played.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Registers a clip made in code: 16-bit mono samples at 44100 Hz.
  virtual void registerClip(const std::string& name, std::vector<int16_t> samples) = 0;
  virtual void playClip(const std::string& name, float volume = 1) = 0;
  virtual void playMusic(const std::string& name, float volume = 1) = 0;  // loops
  virtual void stopMusic() = 0;
  virtual bool musicPlaying() const = 0;
};

// Plays nothing; remembers what was asked for.
class RecordingAudio : public AudioOutput {
 public:
  void registerClip(const std::string& name, std::vector<int16_t>) override { registered.push_back(name); }
  void playClip(const std::string& name, float volume) override {
    clips.push_back(name);
    clipVolumes.push_back(volume);
  }
  void playMusic(const std::string& name, float volume) override {
    music = name;
    musicVolume = volume;
    playing = true;
  }
  void stopMusic() override { playing = false; }
  bool musicPlaying() const override { return playing; }

  std::vector<std::string> registered;
  std::vector<std::string> clips;
  std::vector<float> clipVolumes;  // beside clips
  std::string music;
  float musicVolume = 0;  // of the last playMusic
  bool playing = false;
};

}  // namespace platform
