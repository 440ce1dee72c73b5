// Fuzzes the stored preference values as the game reads them: the input is a list of
// entries (a key of the catalogue, possibly with a mode or slot suffix, and an integer or
// a text) put into the preference store before a screen opens. The launch bookkeeping
// runs, then one screen (the menu, a gameplay screen of some mode, the store, the
// leaderboard, the settings) opens on those values and runs for a few frames.
//
// Entry layout, read with FuzzedDataProvider: a byte choosing the screen, then entries of
//   key index (1 byte), suffix index (1 byte), kind (1 byte), value (int32 or text).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"
#include "support/headless_game.h"

namespace {

namespace keys = persistence::keys;

// Every key of the catalogue (generated from src/persistence/pref_keys.h).
const std::vector<std::string>& CatalogueNames() {
  static const std::vector<std::string> names = {
#define BLOCKPUZZLE_PREF_KEY(id) keys::id.name,
#include "pref_key_list.inc"
#undef BLOCKPUZZLE_PREF_KEY
  };
  return names;
}

// Suffixes the game appends to catalogue prefixes: mode names and per-mode copies, tray
// slots, a promotion package; the first one is none.
const std::vector<std::string>& Suffixes() {
  static const std::vector<std::string> suffixes = [] {
    std::vector<std::string> s{""};
    for (shell::GameMode mode : shell::kPlayModes) {
      s.push_back(shell::GameModeName(mode));
      s.push_back(persistence::ModeSuffix(mode));
    }
    for (const char* more : {"0", "1", "2", "com.example.other", "Block_4_4"}) s.push_back(more);
    return s;
  }();
  return suffixes;
}

struct Screen {
  const char* mode;
  const char* name;
};
constexpr Screen kScreens[] = {
    {"Begin", "MainScreen"}, {"classic", "GamePlay"}, {"plus", "GamePlay"}, {"bomb", "GamePlay"},
    {"timer", "GamePlay"},   {"hexa", "GamePlay_hex"}, {"Begin", "Store"}, {"Begin", "RankScreen"},
    {"Begin", "Settings"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::HeadlessGame& game = fuzzing::HeadlessGame::instance();
  FuzzedDataProvider in(data, size);
  const Screen& screen = kScreens[in.ConsumeIntegralInRange<size_t>(0, std::size(kScreens) - 1)];

  platform::Preferences& prefs = game.runtime().prefs();
  prefs.deleteAll();
  const auto& names = CatalogueNames();
  const auto& suffixes = Suffixes();
  while (in.remaining_bytes() > 0) {
    const std::string key = names[in.ConsumeIntegralInRange<size_t>(0, names.size() - 1)] +
                            suffixes[in.ConsumeIntegralInRange<size_t>(0, suffixes.size() - 1)];
    if (in.ConsumeBool())
      prefs.setInt(key, in.ConsumeIntegral<int32_t>());
    else
      prefs.setString(key, in.ConsumeRandomLengthString(48));
  }

  if (auto* stack = shell::GameController::instance) stack->UpdateLaunchFrequency();
  if (game.open(screen.mode, screen.name)) game.frames(3);
  game.closeAllWindows();
  return 0;
}
