#pragma once
// The stored music and sound switches, handed to the audio manager. The settings panel
// flips them; the video and pacing controller applies them at start-up.
//
// Both switches are stored inverted: "isMusicEnabled" / "isSoundEnabled" 0 is on.

namespace persistence {

void ApplyStoredAudioSwitches();

}  // namespace persistence
