/*
 * Reads both stored switches and hands them on inverted: a stored 0, which is also the default,
 * enables.
 */
#include "persistence/audio_switches.h"

#include "persistence/prefs_access.h"
#include "platform/game/audio_manager.h"

namespace persistence {

void ApplyStoredAudioSwitches() {
  auto& audio = platform::AudioManager::instance();
  audio.setSoundEnabled(Get(keys::isSoundEnabled) == 0);
  audio.setMusicEnabled(Get(keys::isMusicEnabled) == 0);
}

}  // namespace persistence
