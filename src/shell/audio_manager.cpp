/*
 * Gates sounds and music by their switches and levels before anything reaches the runtime's audio.
 * The music setters store their state first, then followMusic starts or stops the loop to match;
 * with no runtime the state is only kept.
 */
#include "shell/audio_manager.h"

#include <algorithm>

#include "platform/runtime.h"

namespace shell {

using platform::Runtime;

AudioManager& AudioManager::instance() {
  static AudioManager manager;
  return manager;
}

void AudioManager::PlayOneShot(const std::string& clip, float volume) {
  if (!soundEnabled_ || soundLevel_ <= 0) return;
  // The two volumes multiply: a clip asked for at 0.5 with the level at 0.4 plays at 0.2.
  if (auto* rt = Runtime::currentOrNull()) rt->audio().playClip(clip, volume * soundLevel_);
}

void AudioManager::setSoundLevel(float level) { soundLevel_ = std::clamp(level, 0.0f, 1.0f); }

void AudioManager::setMusicEnabled(bool on) {
  musicEnabled_ = on;
  followMusic();
}

void AudioManager::setMusicLevel(float level) {
  const float before = musicLevel_;
  musicLevel_ = std::clamp(level, 0.0f, 1.0f);
  auto* rt = Runtime::currentOrNull();
  // Playing on: only its volume changes.
  if (rt && musicEnabled_ && musicLevel_ > 0 && before != musicLevel_ && rt->audio().musicPlaying())
    rt->audio().playMusic(musicClip_, kMusicVolume * musicLevel_);
  // Covers the crossings of 0: a level raised from 0 finds nothing playing above, so the loop
  // starts here.
  followMusic();
}

void AudioManager::followMusic() {
  auto* rt = Runtime::currentOrNull();
  if (!rt) return;
  const bool audible = musicEnabled_ && musicLevel_ > 0;
  if (audible && !rt->audio().musicPlaying()) rt->audio().playMusic(musicClip_, kMusicVolume * musicLevel_);
  if (!audible && rt->audio().musicPlaying()) rt->audio().stopMusic();
}

}  // namespace shell
