/*
 * Builds a mono 16-bit WAV image in memory, then writes it under a temporary name and renames it
 * into place, so a write that fails leaves the old file at the path untouched.
 */
#include "platform/synth/wav_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/synth/synth.h"

namespace platform {
namespace {

// Emits the lowest byte first whatever the host's byte order: 44100 in 4 bytes becomes 44 AC 00
// 00.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t((value >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
  Put(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);  // integer PCM
  Put(out, 1, 2);  // mono
  Put(out, kSynthRate, 4);
  Put(out, kSynthRate * 2, 4);  // bytes a second
  Put(out, 2, 2);               // bytes a frame
  Put(out, 16, 2);              // bits a sample
  PutTag(out, "data");
  Put(out, dataBytes, 4);
  for (int16_t s : samples) Put(out, uint16_t(s), 2);
  return out;
}

bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples) {
  const std::vector<uint8_t> bytes = EncodeWav(samples);
  const std::string temporary = path + ".part";
  {
    // The stream has its own block so that it is closed before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      log::error("cannot write sound file {}", temporary);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    // Logged before the removal, which reuses ec and would overwrite the reason.
    log::error("cannot write sound file {}: {}", path, ec.message());
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace platform
