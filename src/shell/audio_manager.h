#pragma once
// The game's sound switchboard: one-shot clips and the button click, silenced while the
// sound switch is off or its level is 0; the background music follows the music switch and
// its level (0 stops it as the switch does). Whoever owns the switches and levels (the
// settings) tells it their state. Levels are 0 to 1 and scale every volume.

#include <string>

namespace shell {

class AudioManager {
 public:
  static AudioManager& instance();

  // The music's volume at level 1: a calm loop under the sounds.
  static constexpr float kMusicVolume = 0.5f;

  void PlayOneShot(const std::string& clip, float volume = 1);
  void PlayButtonClick() { PlayOneShot("click"); }

  bool soundEnabled() const { return soundEnabled_; }
  void setSoundEnabled(bool on) { soundEnabled_ = on; }
  float soundLevel() const { return soundLevel_; }
  void setSoundLevel(float level);
  bool musicEnabled() const { return musicEnabled_; }
  // Starts or stops the background music at once.
  void setMusicEnabled(bool on);
  float musicLevel() const { return musicLevel_; }
  // Changes the playing music's volume at once (0 stops it, above 0 starts it if it is on).
  void setMusicLevel(float level);
  void setMusicClip(std::string clip) { musicClip_ = std::move(clip); }

 private:
  void followMusic();

  bool soundEnabled_ = true;
  bool musicEnabled_ = false;
  float soundLevel_ = 1, musicLevel_ = 1;
  std::string musicClip_ = "music_loop";
};

// The button click, for the many buttons that make one.
inline void PlayButtonClick() { AudioManager::instance().PlayButtonClick(); }

}  // namespace shell
