#pragma once
// The game's sounds as files: 16-bit mono PCM WAV at the synthesizer's rate, the form the
// build writes them in (tools/make_sounds) and the audio output reads back on first use.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The whole file: a RIFF header, a "fmt " chunk and the samples little-endian.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples);

// Writes the file, replacing any old one whole (a temporary file renamed over it).
// False (and a log line) on failure.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace platform
