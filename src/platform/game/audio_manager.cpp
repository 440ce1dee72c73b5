/*
 * Passes sounds and music to the current runtime's audio output as the two switches allow. Without
 * a runtime nothing plays, but the music switch is still remembered.
 */
#include "platform/game/audio_manager.h"

#include "platform/runtime.h"

namespace platform {

AudioManager& AudioManager::instance() {
  static AudioManager manager;
  return manager;
}

void AudioManager::PlayOneShot(const std::string& clip, float volume) {
  if (!soundEnabled_) return;
  if (auto* rt = Runtime::currentOrNull()) rt->audio().playClip(clip, volume);
}

void AudioManager::setMusicEnabled(bool on) {
  musicEnabled_ = on;
  auto* rt = Runtime::currentOrNull();
  if (!rt) return;
  // The check keeps a repeated switch-on from restarting the loop.
  if (on && !rt->audio().musicPlaying()) rt->audio().playMusic(musicClip_, 0.5f);
  if (!on && rt->audio().musicPlaying()) rt->audio().stopMusic();
}

}  // namespace platform
