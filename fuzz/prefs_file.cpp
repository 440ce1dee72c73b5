// Fuzzes the opening of the preference store: the input is the bytes of the SQLite file
// found in the data folder at start-up. The store opens it (or moves it aside and starts
// afresh), every entry is read back, a change is committed, and the store is closed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "persistence/pref_keys.h"
#include "platform/prefs/sqlite_preferences.h"
#include "support/headless_game.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::QuietEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path folder = fuzzing::MakeScratchDir("prefs");
  // Whatever the last input left (moved-aside copies, journals) goes first.
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  const std::string path = (folder / "prefs.sqlite").string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }

  auto store = platform::SqlitePreferences::Open(path);
  for (const auto& [key, value] : store->all()) {
    if (std::holds_alternative<int>(value)) {
      if (store->getInt(key, -1) != std::get<int>(value)) __builtin_trap();
    } else if (store->getString(key, "") != std::get<std::string>(value)) {
      __builtin_trap();
    }
  }
  const auto& launches = persistence::keys::LaunchCountForUpdate;
  store->setInt(launches.name, store->getInt(launches.name, launches.defaultValue) + 1);
  store->commit();
  return 0;
}
