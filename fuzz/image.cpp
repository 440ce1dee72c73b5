// Fuzzes the decoding of cached pictures (the profile picture in the data folder, a
// downloaded picture): the input is the file's bytes, decoded as the game decodes them;
// a picture that decodes is also written back as PNG, as the picture cache does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_codec.h"
#include "support/headless_game.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::QuietEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzzing::MakeScratchDir("image") + "/picture.png";
  const std::vector<uint8_t> bytes(data, data + size);
  if (auto bitmap = platform::DecodeImageBytes(bytes)) platform::EncodePng(*bitmap, file);
  return 0;
}
