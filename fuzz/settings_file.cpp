// Fuzzes the settings file: the input is the bytes of settings.ini. The settings are read
// (defaults, then the file) and every key must come out readable and within what the game
// accepts: a value the file got past the checks would reach the game unchecked.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/settings.h"
#include "support/headless_game.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::QuietEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = fuzzing::MakeScratchDir("settings");
  const std::string path = (folder / "settings.ini").string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const platform::Settings settings = platform::Settings::Load(path, {});
  // Every value read back sets again unchanged: nothing out of range or malformed got in.
  platform::Settings again;
  for (const platform::SettingInfo& info : platform::Settings::describe()) {
    const std::string text = settings.get(info.key).value_or("");
    if (!again.set(info.key, text)) __builtin_trap();
  }
  if (!std::isfinite(settings.adFailureRate) || settings.dataDir.empty()) __builtin_trap();
  return 0;
}
