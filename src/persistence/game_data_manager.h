#pragma once
// The saved-game manager: holds the saved game of the current game (scores, mode,
// remaining time, the three tray pieces, every cell's colour and every bomb with its
// counter, see saved_game.h) and the two move snapshots that undo and resume work from.
// The board writes the saved game through game() as cells change.

#include <functional>
#include <optional>
#include <string>

#include "persistence/saved_game.h"
#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/xml.h"
#include "shell/game_mode.h"

namespace persistence {

// What a save takes from the gameplay screen showing.
struct LiveScores {
  int best = 0;      // best score of the mode
  int timeLeft = 0;  // seconds left on the clock (timer mode)
};

class GameDataManager : public platform::Component {
  SavedGame game_;

 public:
  // The one manager of the run; a second manager destroys its own object.
  static GameDataManager* instance;

  const char* typeName() const override { return "GameDataManager"; }

  // The saved game of the current game.
  SavedGame& game() { return game_; }
  const SavedGame& game() const { return game_; }
  int isHelpRunning = 0;            // 1 while the tutorial board runs
  bool PlayFromLastStatus = false;  // a resume was decided and the board is not rebuilt yet
  std::string lastMoveData;         // text before the last completed move (undo target)
  std::string currentMoveData;      // text after the last completed move
  bool ActivingLastSession = false; // the current game was resumed

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  // Losing focus writes the generic copy of a game in progress.
  void OnApplicationFocus(bool focused) override;

  // Stores the game in progress: the generic copy and the copy of the current mode.
  void SaveDates();
  // The text the last SaveDates stored as the current mode's copy; empty when it stored none.
  const std::string& modeCopyText() const { return modeCopyText_; }
  // Resume entry: resumes the saved game of the mode the menu asked for, or starts afresh.
  void CheckForLastStatus();
  // Resumes the game stored under the per-mode key `Datatype`, or refuses.
  void DataForGame(const std::string& Datatype);
  // Forgets the saved game (the per-mode copies stay).
  void ResetGameData();
  // The main menu's new-game step for the mode it asked for, run when a resume is refused
  // (the manager fills it when it wakes; tests put their own in).
  static platform::HookSlot<void()> startNewGame;
  // The gameplay screen's scores while one exists, else nullopt. Set by the gameplay
  // screen when it wakes, so that saving needs nothing from the board's headers.
  static std::function<std::optional<LiveScores>()> liveGame;

  void Start() override;

  // Sets the cell's sprite index ("t", -1 for empty), appending a record for a new cell.
  platform::XmlElement createBlockElement(int rowId, int columnId, int Type);
  // Sets the bomb's counter on that cell, appending a record for a new bomb.
  platform::XmlElement createBombElement(int rowId, int columnId, int bomb);
  // Removes every bomb record of that cell.
  void removeBombNode(int rowId, int columnId);

  // First record of that cell, or null.
  platform::XmlElement findBlock(int row, int col) const;
  platform::XmlElement findBomb(int row, int col) const;
  void removeAllBombs();
  void removeAllBlocks();

  // A document with the declaration, the root and the seven header elements at their
  // initial values, and no records.
  static platform::XmlDocument NewDocument();
  // The text form of the saved game, as stored and snapshotted.
  std::string DocumentText() const;
  // Reads a stored text. A text that is not well-formed or whose root is not
  // "resources" is logged and gives nullopt, to be treated as no saved game. Missing
  // header elements or attributes are left to the readers' defaults.
  static std::optional<platform::XmlDocument> ReadStoredDocument(const std::string& text);
  // The mode a document names ("currentMode" modeId: classic 0, plus 1, bomb 2, hexa 3;
  // anything else, a missing one too, is timer).
  static shell::GameMode ModeOfDocument(const platform::XmlDocument& doc);

 private:
  // The live scores when a game is showing: a gameplay controller exists and the top
  // window is a gameplay screen, its settings panel or its quit confirmation.
  std::optional<LiveScores> showingGame() const;
  // Writes the generic copy and gives the text it wrote.
  std::string persistGeneric(const LiveScores& live);
  std::string modeCopyText_;

  bool documentMade_ = false;
};

}  // namespace persistence
