/*
 * Runs a game as a state machine in which each accepted move is logged with the current clocks,
 * changes the state and then checks whether the game is over. The random stream lives in the state
 * only as a position: a deal or bomb drop rebuilds the generator there and stores the new position
 * afterwards. The shuffled pool is not part of the state, as the seed alone brings it back. That
 * lets the same seed and inputs give the same game, as long as the order of draws stays as it is.
 */
#include "board/model/game.h"

#include <algorithm>

#include "platform/i18n.h"

namespace board::model {

std::optional<Variant> VariantOf(shell::GameMode mode) {
  switch (mode) {
    case shell::GameMode::classic: return Variant{};
    case shell::GameMode::plus: return Variant{BoardShape::square, int(SquareShapes().size()), false, false};
    case shell::GameMode::bomb: return Variant{BoardShape::square, kStandardShapes, true, false};
    case shell::GameMode::hexa: return Variant{BoardShape::hexagon, int(HexShapes().size()), false, false};
    case shell::GameMode::timer: return Variant{BoardShape::square, kStandardShapes, false, true};
    // The tutorial plays on the square board with its own pieces.
    case shell::GameMode::Begin: return Variant{BoardShape::square, int(SquareShapes().size()), false, false};
    case shell::GameMode::setting: return std::nullopt;
  }
  return std::nullopt;
}

const char* EndReasonText(EndReason reason) {
  switch (reason) {
    case EndReason::noSpace: return platform::N_("No Space to fit any block!");
    case EndReason::bombs: return platform::N_("Bomb counter was over!");
    case EndReason::time: return platform::N_("Time bar was over!");
    case EndReason::none: break;
  }
  return "";
}

namespace {
// One table serves both directions, so a name written for a kind reads back as that kind.
constexpr struct {
  Event::Kind kind;
  const char* name;
} kEventNames[] = {{Event::Kind::place, "place"},   {Event::Kind::scissor, "scissor"}, {Event::Kind::reset, "reset"},
                   {Event::Kind::undo, "undo"},     {Event::Kind::pause, "pause"},     {Event::Kind::resume, "resume"}};
}  // namespace

const char* EventKindName(Event::Kind kind) {
  for (const auto& e : kEventNames)
    if (e.kind == kind) return e.name;
  return "";
}

std::optional<Event::Kind> EventKindFromName(const std::string& name) {
  for (const auto& e : kEventNames)
    if (name == e.name) return e.kind;
  return std::nullopt;
}

Game::Game(shell::GameMode mode, uint64_t seed) : mode_(mode), seed_(seed) {
  variant_ = VariantOf(mode).value_or(Variant{});
  shapes_ = &ShapesFor(variant_.board);
  state_.grid = Grid(variant_.board);
  RandomStream random(seed);
  deal_ = Deal(variant_.board, variant_.shapesTakingPart, random);
  // Taken after the shuffle, so the first tray continues the stream instead of repeating the
  // shuffle's numbers.
  state_.stream = random.position();
  if (variant_.timed) state_.bar.restart(TimeBar::kStartSeconds);
  dealTray();
}

// Repeats the new game's shuffle from the seed to get the same pool, then lets the saved state,
// with its own stream position, replace the rest. What does not match the mode is repaired before
// use: a grid of the other shape becomes an empty board.
Game Game::Resume(shell::GameMode mode, uint64_t seed, const Snapshot& state, std::vector<Event> log, int64_t frame,
                  int64_t timeUs, bool replayable) {
  Game game;
  game.mode_ = mode;
  game.seed_ = seed;
  game.variant_ = VariantOf(mode).value_or(Variant{});
  game.shapes_ = &ShapesFor(game.variant_.board);
  RandomStream random(seed);
  game.deal_ = Deal(game.variant_.board, game.variant_.shapesTakingPart, random);
  game.state_ = state;
  if (game.state_.grid.shape() != game.variant_.board) game.state_.grid = Grid(game.variant_.board);
  // An index outside the set empties its slot, since pieceIn looks shapes up without a check of
  // its own.
  for (auto& slot : game.state_.tray)
    if (slot && (*slot < 0 || size_t(*slot) >= game.shapes_->size())) slot.reset();
  game.log_ = std::move(log);
  game.frame_ = std::max<int64_t>(0, frame);
  game.timeUs_ = std::max<int64_t>(0, timeUs);
  game.replayable_ = replayable;
  game.resumed_ = true;
  if (PiecesIn(game.state_.tray) == 0) game.dealTray();
  game.checkFit();
  // Comes after the fit check, and the first ending stays: with no space and an empty bar the
  // reason is noSpace.
  if (game.variant_.timed && game.state_.bar.empty()) game.end(EndReason::time);
  return game;
}

Game Game::FromSavedBoard(shell::GameMode mode, uint64_t seed, const Snapshot& state, std::optional<Snapshot> undo) {
  // The stream starts where a new game's would after its shuffle.
  Snapshot start = state;
  RandomStream random(seed);
  const Variant variant = VariantOf(mode).value_or(Variant{});
  // This deal is thrown away; building it moves the stream past the shuffle.
  Deal(variant.board, variant.shapesTakingPart, random);
  start.stream = random.position();
  Game game = Resume(mode, seed, start, {}, 0, 0, false);
  if (undo && undo->grid.shape() == game.variant_.board) {
    game.undoState_ = *undo;
    // The undo step takes the present position, which already lies past a tray that Resume may
    // have dealt.
    game.undoState_->stream = game.state_.stream;
  }
  // A board saved with full lines (by an older version) clears them as the move would have.
  const auto lines = CompleteLines(game.state_.grid);
  if (!lines.empty()) {
    Clear(game.state_.grid, lines);
    game.state_.score += LinePoints(int(lines.size()));
  }
  // Resume judged the board before its full lines were cleared, so its verdict is dropped and the
  // checks run again.
  game.ended_ = EndReason::none;
  game.checkFit();
  if (game.variant_.timed && game.state_.bar.empty()) game.end(EndReason::time);
  return game;
}

const Shape* Game::pieceIn(int slot) const {
  if (slot < 0 || slot >= int(state_.tray.size()) || !state_.tray[size_t(slot)]) return nullptr;
  return &(*shapes_)[size_t(*state_.tray[size_t(slot)])];
}

void Game::record(Event::Kind kind, int slot, CellPos at) { log_.push_back({kind, frame_, timeUs_, slot, at}); }

void Game::dealTray() {
  RandomStream random = RandomStream::AtPosition(state_.stream);
  for (auto& slot : state_.tray) slot = deal_.draw(random);
  state_.stream = random.position();
}

// An empty tray is no ending, and a scripted game is left to whoever lays it out.
void Game::checkFit() {
  if (!scripted_ && !over() && PiecesIn(state_.tray) > 0 && !AnyFits(state_.grid, *shapes_, state_.tray)) end(EndReason::noSpace);
}

void Game::end(EndReason reason) {
  if (!over()) ended_ = reason;
}

// The order matters: lines clear before the tray is refilled, and the fit check sees the cleared
// board with the new pieces. Bombs come last and count down only if the game still goes on.
std::optional<Placement> Game::place(int slot, CellPos anchor) {
  const Shape* shape = pieceIn(slot);
  if (over() || !shape || !Fits(state_.grid, *shape, anchor)) return std::nullopt;
  // Copied before anything changes, stream included. The log stays outside the copy, so an undo
  // adds an entry and removes none.
  undoState_ = state_;
  spentSinceUndoState_ = {};
  record(Event::Kind::place, slot, anchor);

  Placement p;
  p.slot = slot;
  p.shape = *state_.tray[size_t(slot)];
  p.colour = shape->colour;
  p.cells = Place(state_.grid, *shape, anchor, shape->colour);
  p.cellPoints = PlacementPoints(int(p.cells.size()));
  state_.score += p.cellPoints;
  state_.tray[size_t(slot)].reset();

  p.lines = CompleteLines(state_.grid);
  p.cleared = Clear(state_.grid, p.lines);
  if (!p.lines.empty()) {
    p.linePoints = LinePoints(int(p.lines.size()));
    state_.score += p.linePoints;
    if (variant_.timed)
      for (size_t i = 0; i < p.lines.size(); ++i) state_.bar.add(TimeBar::kSecondsPerLine);
  }

  if (PiecesIn(state_.tray) == 0 && !scripted_) {
    dealTray();
    p.dealt = true;
  }
  checkFit();
  if (variant_.bombs && !over()) {
    p.exploded = CountDownBombs(state_.grid);
    if (!p.exploded.empty()) {
      end(EndReason::bombs);
    } else {
      RandomStream random = RandomStream::AtPosition(state_.stream);
      // Reached only when no bomb went off. The move count is still the one before this placement,
      // so the first move passes 0.
      p.bombsDropped = DropBombs(state_.grid, state_.moves, random);
      state_.stream = random.position();
    }
  }
  ++state_.moves;
  p.ended = ended_;
  return p;
}

// Keeps no undo copy of its own: an undo goes back to before the last placement, and the count
// kept here tells the caller what to give back.
bool Game::scissor(int slot) {
  if (over() || !pieceIn(slot)) return false;
  record(Event::Kind::scissor, slot);
  state_.tray[size_t(slot)] = kSingleCellShape;
  ++spentSinceUndoState_.scissors;
  checkFit();
  return true;
}

bool Game::reset() {
  if (over()) return false;
  record(Event::Kind::reset);
  RandomStream random = RandomStream::AtPosition(state_.stream);
  // Fills every slot, also those already used up.
  for (auto& slot : state_.tray) slot = deal_.drawForReset(random);
  state_.stream = random.position();
  ++spentSinceUndoState_.resets;
  checkFit();
  return true;
}

// Going back restores the stream position too, so placing the same piece again deals the same
// tray. After a placement, one scissor and an undo, the result is one scissor and no resets. The
// copy is used up, so a second undo needs a new placement first.
std::optional<Undone> Game::undo() {
  if (!canUndo()) return std::nullopt;
  record(Event::Kind::undo);
  state_ = *undoState_;
  undoState_.reset();
  Undone given = spentSinceUndoState_;
  spentSinceUndoState_ = {};
  return given;
}

void Game::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // After the end the flag still follows, but the log no longer grows.
  if (!over()) record(paused ? Event::Kind::pause : Event::Kind::resume);
}

// Frames count even while paused or over; running time does not.
void Game::tick(int64_t us) {
  ++frame_;
  if (paused_ || over() || us <= 0) return;
  timeUs_ += us;
  if (!variant_.timed) return;
  state_.bar.drain(us);
  if (state_.bar.empty()) end(EndReason::time);
}

// Takes totals, not steps: from 1,000,000 to 1,500,000 microseconds the bar drains 500,000. Pauses
// need no test, as running time already leaves them out.
void Game::advanceTo(int64_t frame, int64_t timeUs) {
  frame_ = std::max(frame_, frame);
  if (timeUs <= timeUs_ || over()) return;
  const int64_t us = timeUs - timeUs_;
  timeUs_ = timeUs;
  if (!variant_.timed) return;
  state_.bar.drain(us);
  if (state_.bar.empty()) end(EndReason::time);
}

bool Game::setStartingBar(int seconds) {
  // Only before the first move: a replay sets it at the start.
  const bool moved = std::any_of(log_.begin(), log_.end(), [](const Event& e) {
    return e.kind != Event::Kind::pause && e.kind != Event::Kind::resume;
  });
  // The move count is needed as well, because a game rebuilt from a saved board starts with an
  // empty log.
  if (moved || state_.moves > 0) return false;
  // The game's running time starts again with its bar, so that a replay (which sets the
  // bar at time zero) drains it alike.
  log_.clear();
  timeUs_ = 0;
  startingBar_ = std::clamp(seconds, 0, TimeBar::kFullSeconds);
  if (variant_.timed) state_.bar.restart(startingBar_);
  return true;
}

void Game::setScripted() {
  scripted_ = true;
  replayable_ = false;
  // Drops the tray that the constructor has already dealt.
  state_.tray = {};
}

void Game::setCell(CellPos at, Cell cell) {
  if (state_.grid.exists(at)) state_.grid.at(at) = cell;
}

void Game::setTrayPiece(int slot, std::optional<int> shape) {
  if (slot < 0 || slot >= int(state_.tray.size())) return;
  // An unknown shape empties the slot, which keeps pieceIn within the set.
  if (shape && (*shape < 0 || size_t(*shape) >= shapes_->size())) shape.reset();
  state_.tray[size_t(slot)] = shape;
}

}  // namespace board::model
