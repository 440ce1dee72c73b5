#pragma once
// The game's sounds, made at start-up by the synthesizer: short soft clips and a calm
// music loop. docs/art.md lists the names.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace shell::art {

// 16-bit mono clips at 44100 Hz by name; "music_loop" loops seamlessly end to start.
std::map<std::string, std::vector<int16_t>> MakeStandardSounds();

}  // namespace shell::art
