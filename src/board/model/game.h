#pragma once
// One game as plain state and the moves a player makes on it: the board, the tray, the
// score, the bombs, the time bar, the one undo step and the game's own random stream.
// The gameplay screen shows this state and sends the player's input to it; a replay
// sends the same input again and gets the same game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/model/deal.h"
#include "board/model/grid.h"
#include "board/model/rules.h"
#include "board/model/shapes.h"
#include "board/model/time_bar.h"
#include "shell/game_mode.h"

namespace board::model {

// What a mode changes in the rules.
struct Variant {
  BoardShape board = BoardShape::square;
  int shapesTakingPart = kStandardShapes;
  bool bombs = false;
  bool timed = false;
};
// The variant of a play mode; false for a mode that is no game (the menu, the tutorial).
std::optional<Variant> VariantOf(shell::GameMode mode);

enum class EndReason { none, noSpace, bombs, time };
// The banner text of an ending ("No Space to fit any block!", ...).
const char* EndReasonText(EndReason reason);

// One input of the player, in the order it happened: `frame` counts the game's frames,
// `timeUs` the time the bar could drain (the game's running time without pauses).
struct Event {
  enum class Kind { place, scissor, reset, undo, pause, resume };
  Kind kind = Kind::place;
  int64_t frame = 0;
  int64_t timeUs = 0;
  int slot = 0;
  CellPos at;  // place only
  friend bool operator==(const Event&, const Event&) = default;
};
const char* EventKindName(Event::Kind kind);
std::optional<Event::Kind> EventKindFromName(const std::string& name);

// Everything a move can change, as kept for the undo and by a saved game.
struct Snapshot {
  Grid grid;
  Tray tray;
  int score = 0;
  int moves = 0;
  TimeBar bar;
  uint64_t stream = 0;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// What one placement did, step by step, for the screen to show.
struct Placement {
  int slot = 0;
  int shape = 0;
  std::vector<CellPos> cells;  // placed, anchor first
  int colour = 0;
  int cellPoints = 0;
  std::vector<Line> lines;       // completed by the placement
  std::vector<CellPos> cleared;  // each cleared cell once
  int linePoints = 0;
  bool dealt = false;                   // the tray was used up and three new pieces came
  std::vector<CellPos> exploded;        // the bombs that went off
  std::vector<CellPos> bombsDropped;    // new bombs
  EndReason ended = EndReason::none;
};

// What an undo gave back: the prop units spent since the move it took back.
struct Undone {
  int scissors = 0;
  int resets = 0;
};

class Game {
 public:
  // A new game: an empty board, the pool shuffled and the first tray dealt from `seed`.
  Game(shell::GameMode mode, uint64_t seed);
  // A game carried on from a saved state: its stream continues at `state.stream`; `log`
  // and the clocks are those of the game so far (empty for a game saved without them,
  // which then has no replay).
  static Game Resume(shell::GameMode mode, uint64_t seed, const Snapshot& state, std::vector<Event> log,
                     int64_t frame, int64_t timeUs, bool replayable);
  // A game rebuilt from a saved board that has no replay: a fresh stream from `seed`, the
  // undo step if one was saved. Full lines on the board clear and score at once.
  static Game FromSavedBoard(shell::GameMode mode, uint64_t seed, const Snapshot& state,
                             std::optional<Snapshot> undo);

  // The player's moves. Each returns nothing (or false) and changes nothing when it is
  // not allowed: the game is over, the slot is empty, the piece does not fit.
  std::optional<Placement> place(int slot, CellPos anchor);
  bool scissor(int slot);
  bool reset();
  std::optional<Undone> undo();
  bool canUndo() const { return undoState_.has_value() && !variant_.timed && !over(); }
  // Pauses or resumes the bar's drain (a panel over the board, the window in the back).
  void setPaused(bool paused);
  // One frame of `us` microseconds: the bar drains unless paused; an empty bar ends it.
  void tick(int64_t us);

  // A restart gives a full bar: sets the bar a new game starts with, before its first input.
  bool setStartingBar(int seconds);
  int startingBar() const { return startingBar_; }

  // The tutorial lays out its own board and pieces and deals nothing itself; nothing of it
  // is replayed.
  void setScripted();
  void setTrayPiece(int slot, std::optional<int> shape);
  void setCell(CellPos at, Cell cell);
  // Ends the game when no piece of the tray fits (every move checks this itself; a board
  // laid out by hand is checked with it).
  void endIfNothingFits() { checkFit(); }

  shell::GameMode mode() const { return mode_; }
  const Variant& variant() const { return variant_; }
  const ShapeSet& shapes() const { return *shapes_; }
  // The deal's pool of shape indexes, as shuffled for this game.
  const std::vector<int>& pool() const { return deal_.pool(); }
  const Grid& grid() const { return state_.grid; }
  const Tray& tray() const { return state_.tray; }
  int score() const { return state_.score; }
  int moves() const { return state_.moves; }
  const TimeBar& bar() const { return state_.bar; }
  bool paused() const { return paused_; }
  bool over() const { return ended_ != EndReason::none; }
  EndReason ended() const { return ended_; }
  const Snapshot& state() const { return state_; }
  // The state the undo would go back to, if it can.
  const std::optional<Snapshot>& undoState() const { return undoState_; }
  uint64_t seed() const { return seed_; }
  const std::vector<Event>& log() const { return log_; }
  bool replayable() const { return replayable_; }
  // True for a game carried on from a save (its first tray was dealt in an earlier run).
  bool resumed() const { return resumed_; }
  int64_t frame() const { return frame_; }
  int64_t timeUs() const { return timeUs_; }
  // The shape in a slot, or null for an empty slot.
  const Shape* pieceIn(int slot) const;
  // Replays: brings the clocks forward to an event's frame and running time (the bar
  // drains on the way, and may end the game); the live game moves them with tick.
  void advanceTo(int64_t frame, int64_t timeUs);

 private:
  Game() = default;
  void record(Event::Kind kind, int slot = 0, CellPos at = {});
  void dealTray();
  void checkFit();
  void end(EndReason reason);

  shell::GameMode mode_ = shell::GameMode::classic;
  Variant variant_;
  const ShapeSet* shapes_ = &SquareShapes();
  uint64_t seed_ = 0;
  Deal deal_;
  Snapshot state_;
  std::optional<Snapshot> undoState_;
  Undone spentSinceUndoState_;
  EndReason ended_ = EndReason::none;
  bool paused_ = false;
  int64_t frame_ = 0;
  int64_t timeUs_ = 0;
  std::vector<Event> log_;
  bool replayable_ = true;
  bool scripted_ = false;
  bool resumed_ = false;
  int startingBar_ = TimeBar::kStartSeconds;
};

}  // namespace board::model
