// Fuzzes the whole resume of a saved game, as the menu runs it when a mode is picked: the
// input is the text stored as the saved game of every mode. The resume reads it, refuses it
// or opens the gameplay screen of the mode the document names, whose board, bombs, score,
// timer and tray are rebuilt from it while a few frames run; the game is then saved again
// and the screen closed. Each accepted input builds the whole gameplay screen, so this
// program is slow (see docs/reliability.md); saved_game.cpp covers the board's rebuild at
// a higher rate.

#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/game_data_manager.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "shell/game_mode.h"
#include "support/headless_game.h"

namespace {

namespace keys = persistence::keys;
using persistence::GameDataManager;

void StoreUnderEveryMode(const std::string& text) {
  for (shell::GameMode mode : shell::kPlayModes) {
    const std::string suffix = persistence::ModeSuffix(mode);
    persistence::Set(keys::GameDataFor, suffix, text);
    persistence::Set(keys::lastMoveDataFor, suffix, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::HeadlessGame& game = fuzzing::HeadlessGame::instance();
  const std::string text(reinterpret_cast<const char*>(data), size);

  game.runtime().prefs().deleteAll();
  GameDataManager::startNewGame = nullptr;
  StoreUnderEveryMode(text);
  persistence::Set(keys::KeyGotoMode, "classes");
  GameDataManager* manager = GameDataManager::instance;
  manager->CheckForLastStatus();
  game.frames(2);
  if (manager->ActivingLastSession) manager->SaveDates();

  game.closeAllWindows();
  manager->ResetGameData();
  manager->ActivingLastSession = false;
  return 0;
}
