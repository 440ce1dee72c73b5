/*
 * Keeps the saved game in memory, writes it to the preferences and brings it back. A save first
 * checks that a game is showing, writes the generic copy, then reuses the same text for the
 * current mode's copy. A resume goes from the menu's mode token through CheckForLastStatus to
 * DataForGame, which either replaces the saved game and spawns the gameplay screen, or resets and
 * runs the new-game step. Awake links the screens to the manager through hooks, and the static
 * instance decides which manager acts.
 */
#include "persistence/game_data_manager.h"

#include <algorithm>
#include <vector>

#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/object.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"
#include "shell/main_screen.h"

namespace persistence {

using platform::XmlDocument;
using platform::XmlElement;

GameDataManager* GameDataManager::instance = nullptr;
platform::HookSlot<void()> GameDataManager::startNewGame;
std::function<std::optional<LiveScores>()> GameDataManager::liveGame;

void GameDataManager::Awake() {
  if (instance && instance != this) {
    platform::Object::Destroy(&object());
    return;
  }
  // The screen hooks below look up this pointer at each call instead of capturing the manager.
  // Once OnDestroy has cleared it, they do nothing or answer false.
  instance = this;
  // The screen stack asks whether the tutorial runs, and clears that when it is left.
  shell::GameController::hooks.tutorialRunning = [] { return instance && instance->isHelpRunning == 1; };
  shell::GameController::hooks.clearTutorialRunning = [] {
    if (instance) instance->isHelpRunning = 0;
  };
  // The main menu resumes and starts the tutorial through the manager; a refused resume
  // starts the mode the menu asked for afresh.
  shell::MainScreen::hooks.resumeSavedGame = [] {
    if (!instance) return false;
    instance->CheckForLastStatus();
    return true;
  };
  shell::MainScreen::hooks.tutorialStarts = [] {
    if (instance) instance->isHelpRunning = 1;
  };
  // Without a main menu this step does nothing.
  startNewGame = [] {
    if (auto* menu = shell::MainScreen::instance) menu->TheExistingOKBtn();
  };
}

void GameDataManager::OnEnable() {
  // The document is made once, when the app starts; later enables keep the game.
  if (instance != this || documentMade_) return;
  documentMade_ = true;
  game_ = SavedGame::New();
  lastMoveData.clear();
  currentMoveData.clear();
}

void GameDataManager::OnDestroy() {
  // A duplicate destroyed by Awake also ends up here; the comparison keeps it from clearing the
  // pointer to the real manager.
  if (instance == this) instance = nullptr;
}

XmlDocument GameDataManager::NewDocument() { return std::move(SavedGame::New().document()); }

std::string GameDataManager::DocumentText() const { return game_.text(); }

shell::GameMode GameDataManager::ModeOfDocument(const XmlDocument& doc) { return SavedGame::ModeOf(doc); }

std::optional<XmlDocument> GameDataManager::ReadStoredDocument(const std::string& text) {
  std::optional<SavedGame> saved = SavedGame::Parse(text);
  if (!saved) return std::nullopt;
  return std::move(saved->document());
}

XmlElement GameDataManager::findBlock(int row, int col) const { return FindRecord(game_.document(), "block", row, col); }
XmlElement GameDataManager::findBomb(int row, int col) const { return FindRecord(game_.document(), "bomb", row, col); }

// Writes through the saved game first and then looks the record up, so the caller gets the cell's
// record whether it was just appended or already there.
XmlElement GameDataManager::createBlockElement(int rowId, int columnId, int Type) {
  game_.setCell(rowId, columnId, Type);
  return findBlock(rowId, columnId);
}

XmlElement GameDataManager::createBombElement(int rowId, int columnId, int bomb) {
  game_.setBomb(rowId, columnId, bomb);
  return findBomb(rowId, columnId);
}

void GameDataManager::removeBombNode(int rowId, int columnId) { game_.removeBomb(rowId, columnId); }
void GameDataManager::removeAllBombs() { game_.removeAllBombs(); }
void GameDataManager::removeAllBlocks() { game_.removeAllCells(); }

// Gives scores only when a screen stack, live scores and a top window with one of the four names
// below all exist. With another window on top the result is nullopt, and both SaveDates and the
// focus handler then write nothing.
std::optional<LiveScores> GameDataManager::showingGame() const {
  auto* stack = shell::GameController::instance;
  std::optional<LiveScores> live = liveGame ? liveGame() : std::nullopt;
  if (!stack || !live) return std::nullopt;
  platform::Object* top = stack->PeekWindow();
  if (!top) return std::nullopt;
  const std::string& name = top->name();
  if (name == "GamePlay" || name == "GamePlay_hex" || name == "Settings-Screen-GamePlay" ||
      name == "Quit-Confirm-Play")
    return live;
  return std::nullopt;
}

std::string GameDataManager::persistGeneric(const LiveScores& live) {
  if (!game_.hasRoot()) return DocumentText();
  // Best score, mode and time go into the document before its text is made, so the stored text
  // carries the values of this save.
  game_.setBest(live.best);
  game_.setMode(shell::CurrentGameMode());
  game_.setTime(live.timeLeft);
  std::string text = DocumentText();
  Set(keys::GameData, text);
  Set(keys::lastMoveData, lastMoveData);
  return text;
}

void GameDataManager::SaveDates() {
  // Emptied before the early returns, so that a save which stores no mode copy does not leave the
  // previous text behind.
  modeCopyText_.clear();
  const std::optional<LiveScores> live = showingGame();
  if (!live) return;
  // The document's text is made once per save (it is most of a move's saving time).
  std::string text = persistGeneric(*live);
  const std::string suffix = ModeSuffix(shell::CurrentGameMode());
  if (suffix.empty()) return;
  Set(keys::BestFor, suffix, std::to_string(live->best));
  Set(keys::GameModeFor, suffix, "classic");
  Set(keys::GameDataFor, suffix, text);
  Set(keys::lastMoveDataFor, suffix, lastMoveData);
  // The text is moved away only after the last write that needs it.
  modeCopyText_ = std::move(text);
}

void GameDataManager::OnApplicationFocus(bool focused) {
  // Only a loss of focus saves, and only the generic copy; the per-mode copies keep what the last
  // SaveDates wrote.
  if (focused || instance != this) return;
  if (const std::optional<LiveScores> live = showingGame()) persistGeneric(*live);
}

void GameDataManager::Start() {
  if (instance != this) return;
  const std::string date = Get(keys::Key_Date);
  // Key_Date values that need no check at start-up. An empty Key_Date, the default, is not among
  // them and lets the check run; CheckForLastStatus then stores "Null", so the next start returns
  // early.
  static const char* const kSettled[] = {"timer", "plus", "hexa", "bomb", "classic", "setting", "Null"};
  bool settled = std::any_of(std::begin(kSettled), std::end(kSettled), [&](const char* k) { return date == k; });
  if (Get(keys::GotoHelps) != 0 || settled) return;
  Invoke("CheckForLastStatus", 0.2f, [this] { CheckForLastStatus(); });
}

void GameDataManager::CheckForLastStatus() {
  const std::string token = Get(keys::KeyGotoMode);
  // Written before the resume is tried: a successful DataForGame replaces it with the mode's name,
  // while a refused one leaves "Null". A token that matches no branch below resumes nothing and
  // starts nothing.
  Set(keys::Key_Date, "Null");
  if (token == "classes") {
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::classic));
  } else if (token == "timer") {
    platform::log::info("恢复timer数据");
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::timer));
  } else if (token == "plus") {
    platform::log::info("恢复plus数据");
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::plus));
  } else if (token == "hexa") {
    platform::log::info("恢复Hexa数据");
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::hexa));
  } else if (token == "bomb") {
    platform::log::info("恢复Bomb数据");
    DataForGame(keys::GameDataFor.name + ModeSuffix(shell::GameMode::bomb));
  }
}

void GameDataManager::DataForGame(const std::string& Datatype) {
  // The shared way out of every refusal. The reset comes before the new-game step, so that step
  // begins with an empty saved game and not the refused one.
  auto refuse = [this] {
    ResetGameData();
    if (startNewGame) startNewGame();
    lastMoveData.clear();
    ActivingLastSession = false;
  };
  // Datatype serves only for this test for an empty copy. The game itself is read under the mode
  // of KeyGotoMode, so both must name the same mode, as they do when CheckForLastStatus calls.
  if (Prefs().getString(Datatype, "").empty()) {
    platform::log::info("no saved game under {}: a new game starts", Datatype);
    return refuse();
  }

  const std::string token = Get(keys::KeyGotoMode);
  // Any token other than these four, "classes" included, means classic.
  shell::GameMode asked = token == "timer" ? shell::GameMode::timer
                          : token == "plus" ? shell::GameMode::plus
                          : token == "hexa" ? shell::GameMode::hexa
                          : token == "bomb" ? shell::GameMode::bomb
                                            : shell::GameMode::classic;
  if (token == "plus") platform::log::info("应用plus-XML文件");
  if (token == "hexa") platform::log::info("应用hexa-XML文件");
  // A stored text that is not a saved game is never half-applied: it counts as none.
  const std::string copyKey = keys::GameDataFor.name + ModeSuffix(asked);
  // Parsed into a local, so the current game stays untouched until the checks below have passed.
  std::optional<SavedGame> stored = SavedGame::Parse(Get(keys::GameDataFor, ModeSuffix(asked)));
  if (!stored) {
    platform::log::error("the saved game under {} is refused: a new {} game starts", copyKey,
                         shell::GameModeName(asked));
    return refuse();
  }

  const SavedGameState saved = stored->state();
  // A game the board could not rebuild a single cell of is no game to resume.
  if (saved.currentScore <= 0 || saved.cells.empty()) {
    platform::log::error("the saved game under {} has score {} and {} cell record(s): nothing to resume", copyKey,
                         saved.currentScore, saved.cells.size());
    platform::log::error("重置游戏数据");
    return refuse();
  }
  // A copy is the game of the mode it is stored under: one that names another mode would
  // open another board.
  if (saved.mode != asked) {
    platform::log::error("the saved game under {} is a {} game, not a {} one; it is refused and a new game starts",
                         copyKey, shell::GameModeName(saved.mode), shell::GameModeName(asked));
    return refuse();
  }
  // From here on the resume is accepted. The flag, the mode and Key_Date are set before the screen
  // is spawned, so that code running while it comes up finds the resumed game's values.
  game_ = std::move(*stored);
  PlayFromLastStatus = true;
  const shell::GameMode mode = saved.mode;
  shell::SetCurrentGameMode(mode);
  Set(keys::Key_Date, shell::GameModeName(mode));
  if (auto* stack = shell::GameController::instance) {
    if (mode == shell::GameMode::hexa) {
      // The hexagonal screen takes the common name, so both kinds of board stand on the stack as
      // "GamePlay".
      if (platform::Object* w = stack->SpawnUIScreen("GamePlay_hex", true)) w->setName("GamePlay");
    } else if (platform::Object* w = stack->SpawnUIScreen("GamePlay", true)) {
      w->setActive(true);
    }
  }
  // The undo target comes from the mode's own snapshot, the current text from the document just
  // loaded; this must therefore follow the replacement of game_.
  lastMoveData = Get(keys::lastMoveDataFor, ModeSuffix(mode));
  currentMoveData = DocumentText();
  ActivingLastSession = true;
}

// Clears the document, its generic copy and the snapshots together, so that no undo text outlives
// the game it belongs to.
void GameDataManager::ResetGameData() {
  Set(keys::Key_Date, "Null");
  game_ = SavedGame::New();
  Delete(keys::GameData);
  Delete(keys::lastMoveData);
  lastMoveData.clear();
  currentMoveData.clear();
}

}  // namespace persistence
