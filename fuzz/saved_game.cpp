// Fuzzes the rebuild of a game from a saved-game document: the input is the text of a
// saved game (and of its undo step), which the gameplay screen turns back into the board,
// its bombs, the score, the time left and the tray, followed by the game-over check and
// an undo on the rebuilt game.
//
// The gameplay screen stays open from one input to the next (building it costs far more
// than a rebuild); it is opened again when the document names another mode than the one
// on screen, or when the previous input ended the game. saved_game_resume.cpp fuzzes the
// whole resume from the menu, screen included.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "persistence/saved_game.h"
#include "platform/object.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"
#include "support/headless_game.h"

namespace {

using persistence::GameDataManager;

// The mode a document names, read as the resume reads it; a text that does not read is
// undone on the classic screen.
shell::GameMode ModeOf(const std::string& text) {
  std::optional<platform::XmlDocument> doc = GameDataManager::ReadStoredDocument(text);
  return doc ? GameDataManager::ModeOfDocument(*doc) : shell::GameMode::classic;
}

bool ScreenShowsGame() {
  auto* stack = shell::GameController::instance;
  platform::Object* top = stack ? stack->PeekWindow() : nullptr;
  return board::GamePlay::instance && board::BlockManager::instance && !board::GamePlay::instance->IsGameOvers &&
         top && top->name() == "GamePlay";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::optional<shell::GameMode> screenMode;
  fuzzing::HeadlessGame& game = fuzzing::HeadlessGame::instance();
  const std::string text(reinterpret_cast<const char*>(data), size);

  const shell::GameMode mode = ModeOf(text);
  if (screenMode != mode || !ScreenShowsGame()) {
    game.closeAllWindows();
    const bool hexa = mode == shell::GameMode::hexa;
    if (!game.open(shell::GameModeName(mode), hexa ? "GamePlay_hex" : "GamePlay")) std::abort();
    game.frames(1);
    screenMode = mode;
  }
  GameDataManager& manager = *GameDataManager::instance;
  auto saved = persistence::SavedGame::Parse(text);
  if (!saved) return 0;
  manager.game() = std::move(*saved);
  manager.lastMoveData = text;
  manager.PlayFromLastStatus = true;
  board::GamePlay::instance->restoreSavedGame();
  board::BlockManager::instance->ProcessUndo();
  game.frames(2);
  return 0;
}
