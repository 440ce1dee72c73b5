#pragma once
// The game's sound switchboard: one-shot clips and the button click, silenced while the
// sound switch is off; the background music follows the music switch. Whoever owns the
// switches (the settings) tells it their state.

#include <string>

namespace platform {

class AudioManager {
 public:
  static AudioManager& instance();

  void PlayOneShot(const std::string& clip, float volume = 1);
  void PlayButtonClick() { PlayOneShot("click"); }

  bool soundEnabled() const { return soundEnabled_; }
  void setSoundEnabled(bool on) { soundEnabled_ = on; }
  bool musicEnabled() const { return musicEnabled_; }
  // Starts or stops the background music at once.
  void setMusicEnabled(bool on);
  void setMusicClip(std::string clip) { musicClip_ = std::move(clip); }

 private:
  bool soundEnabled_ = true;
  bool musicEnabled_ = false;
  std::string musicClip_ = "music_loop";
};

}  // namespace platform
