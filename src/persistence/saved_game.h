#pragma once
// The saved-game document of one game, written and read through typed operations, so that
// only this folder knows it is XML. The text it gives is what the game stores and what the
// move snapshots hold.
//
// Document layout, root "resources":
//   totalScore score, currentScore score, timerValue time, currentMode modeId,
//   suggestedObject1..3 objectName          (always the first seven children)
//   block row col > Type t                  (one per written cell, in writing order)
//   bomb row col number                     (one per bomb)
// Records are found by the texts of "row" and "col" as they are written: a hand-edited
// row "07" is not row 7, and of two records of one cell the first counts.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/xml.h"
#include "shell/game_mode.h"

namespace persistence {

struct SavedCell {
  int row = 0;
  int col = 0;
  int colour = -1;  // sprite index of the cell; -1 empty, also for a missing or unreadable Type
  bool operator==(const SavedCell&) const = default;
};

struct SavedBomb {
  int row = 0;
  int col = 0;
  int counter = 0;  // moves left before it explodes; 0 when the stored text is not a number
  // The stored text when it is not a whole number (the cell's label still shows it).
  std::optional<std::string> rawCounter;
  bool operator==(const SavedBomb&) const = default;
};

// What a document says, as plain values. Missing header elements read as their defaults.
struct SavedGameState {
  // Best score of the mode, once a save wrote it; a new document has none ("").
  std::optional<int> best;
  int currentScore = 0;  // 0 when missing or not a whole number
  // Whether there is a timerValue element, and its seconds when they are a whole number
  // (a new document has the element with ""). Timer mode restarts its clock only when
  // the element is there.
  bool hasTimerValue = false;
  std::optional<int> timeLeft;
  shell::GameMode mode = shell::GameMode::timer;  // as GameDataManager::ModeOfDocument
  std::array<std::string, 3> tray;                // piece object names of slots 0..2
  std::vector<SavedCell> cells;                   // one per cell, in document order
  std::vector<SavedBomb> bombs;                   // one per cell, in document order
  bool operator==(const SavedGameState&) const = default;
};

class SavedGame {
 public:
  // An empty document without a root, as the manager holds before its first enable:
  // cell and bomb writes are logged and ignored.
  SavedGame() = default;
  // A document with the declaration, the root and the seven header elements at their
  // initial values, and no records.
  static SavedGame New();
  // The longest stored text read: a real game's document is about 5 KB.
  static constexpr size_t kMaxTextBytes = 64 * 1024;
  // Reads a stored text. A text longer than kMaxTextBytes, not well-formed, whose root is
  // not "resources" or with two block (or two bomb) records of one cell is logged and gives
  // nullopt, to be treated as no saved game. Missing header elements
  // or attributes are left to the readers' defaults.
  static std::optional<SavedGame> Parse(const std::string& text);
  // A whole game written afresh, as a move's save writes it: the seven header elements
  // (no best or no time left writes ""; the timer element is always there, as in a new
  // document), then one block record per cell and one bomb record per bomb, in the
  // state's order. The same text as New() followed by the setters and appendCell, made in
  // one pass instead of element by element (it is most of the frame that drops a piece).
  static std::string TextOf(const SavedGameState& state);
  // The document of that text, which keeps the text for text() until it is changed; its
  // tree is built only when something reads or changes it.
  static SavedGame Of(const SavedGameState& state);

  // The text form: tab-indented, no declaration; Parse gives the same text back.
  std::string text() const;
  // Whether there is a document (a root) to write to; the default-made one has none.
  bool hasRoot() const;

  // Header values. A header element missing from a stored document stays missing.
  void setScores(int best, int current);
  void setBest(int best);
  void setCurrentScore(int current);
  void setTime(int seconds);
  void setMode(shell::GameMode mode);
  void setTray(int slot, const std::string& objectName);  // slot 0..2

  // Sets the cell's colour (-1 empty), appending a record for a cell not yet written.
  void setCell(int row, int col, int colour);
  // The same for a document written afresh, each cell once: appends without looking for an
  // earlier record of the cell (a whole board is 81 records; looking each up is quadratic).
  void appendCell(int row, int col, int colour);
  // Sets the bomb's counter on that cell, appending a record for a new bomb.
  void setBomb(int row, int col, int counter);
  void removeBomb(int row, int col);  // every bomb record of that cell
  void removeAllBombs();
  void removeAllCells();

  SavedGameState state() const;
  // The mode a document names ("currentMode" modeId: classic 0, plus 1, bomb 2, hexa 3;
  // anything else, a missing one too, is timer), read without the rest of the state.
  static shell::GameMode ModeOf(const platform::XmlDocument& doc);

  // The document itself, for the manager's element-level operations. Only persistence
  // code walks it. Changes made through it must go through this accessor (not a handle
  // kept from before a text() call), so that the kept text is dropped.
  platform::XmlDocument& document() {
    writtenText_.clear();
    return tree();
  }
  const platform::XmlDocument& document() const { return tree(); }

 private:
  explicit SavedGame(platform::XmlDocument doc) : doc_(std::move(doc)) {}
  // The document of a state made element by element (what TextOf's text equals).
  static SavedGame Built(const SavedGameState& state);
  void removeAll(const char* name);
  void writeCell(int row, int col, int colour, bool lookUp);
  void writeBomb(int row, int col, const std::string& number);
  void setHeader(const char* element, const char* attribute, const std::string& value);

  // The tree, built when first needed for a document made by Of().
  platform::XmlDocument& tree() const;

  // A move's save makes a document with Of() and needs only its text: the tree is built
  // from unbuilt_ when something reads or changes it (mutable: reading builds it).
  mutable platform::XmlDocument doc_;
  mutable std::optional<SavedGameState> unbuilt_;
  // The text Of() wrote, while nothing has changed the document; else "".
  std::string writtenText_;
};

// First record named `name` ("block", "bomb") of that cell, or null.
platform::XmlElement FindRecord(const platform::XmlDocument& doc, const char* name, int row, int col);

}  // namespace persistence
