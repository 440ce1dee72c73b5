/*
 * Turns a game's state into the saved-game document and back. Writing copies the state field by
 * field, naming tray pieces by shape and marking empty cells with a colour of -1. Reading starts
 * from an empty board of the mode's variant and takes over what fits, logging the misfits, so a
 * damaged document still yields a state that can be played on.
 */
#include "board/saved_game_io.h"

#include <algorithm>

#include "platform/log.h"

namespace board {

std::string PieceName(const model::Shape& shape) { return shape.name + "(Clone)"; }

persistence::SavedGameState SavedStateOf(const model::Snapshot& state, shell::GameMode mode,
                                         const model::ShapeSet& shapes, int best) {
  persistence::SavedGameState s;
  s.best = best;
  s.currentScore = state.score;
  s.hasTimerValue = true;
  s.timeLeft = state.bar.shownSeconds();
  s.mode = mode;
  // Bounded by both trays. An empty slot, or an index outside the shape set, is written as an
  // empty name, which SnapshotOf() reads as no piece.
  for (size_t slot = 0; slot < state.tray.size() && slot < s.tray.size(); ++slot) {
    const auto& piece = state.tray[slot];
    s.tray[slot] = piece && size_t(*piece) < shapes.size() ? PieceName(shapes[size_t(*piece)]) : "";
  }
  s.cells.reserve(size_t(model::Grid::kSize * model::Grid::kSize));
  for (model::CellPos p : state.grid.cells()) {
    const model::Cell& cell = state.grid.at(p);
    s.cells.push_back({p.row, p.column, cell.filled ? cell.colour : -1});
  }
  for (model::CellPos p : model::Bombs(state.grid)) s.bombs.push_back({p.row, p.column, state.grid.at(p).bomb, {}});
  return s;
}

persistence::SavedGame SavedGameOf(const model::Snapshot& state, shell::GameMode mode, const model::ShapeSet& shapes,
                                   int best) {
  return persistence::SavedGame::Of(SavedStateOf(state, mode, shapes, best));
}

model::Snapshot SnapshotOf(const persistence::SavedGameState& saved, shell::GameMode mode, int colours) {
  // A mode without a variant falls back to the default one, which then decides the board, the
  // shapes and whether there is a timer.
  const model::Variant variant = model::VariantOf(mode).value_or(model::Variant{});
  const model::ShapeSet& shapes = model::ShapesFor(variant.board);
  model::Snapshot s;
  s.grid = model::Grid(variant.board);
  s.score = std::max(0, saved.currentScore);
  for (const persistence::SavedCell& c : saved.cells) {
    if (!s.grid.exists(c.row, c.col)) {
      platform::log::error("saved cell {},{} is not on the board; left out", c.row, c.col);
      continue;
    }
    if (c.colour < 0) continue;
    if (c.colour >= colours) {
      platform::log::error("saved cell {},{} has an unknown colour {}; left empty", c.row, c.col, c.colour);
      continue;
    }
    s.grid.at(c.row, c.col) = model::Cell{true, c.colour, 0};
  }
  // Has to follow the cells, because a bomb is accepted only on a cell already filled. A bomb
  // whose cell was left out above is therefore left out too.
  for (const persistence::SavedBomb& b : saved.bombs) {
    if (!s.grid.exists(b.row, b.col) || !s.grid.at(b.row, b.col).filled) {
      platform::log::error("saved bomb on {},{} lies on no block; left out", b.row, b.col);
      continue;
    }
    if (b.rawCounter) platform::log::error("saved bomb on {},{} has no move count \"{}\"", b.row, b.col, *b.rawCounter);
    // A bomb with no moves left goes off with the next move.
    s.grid.at(b.row, b.col).bomb = std::clamp(b.counter, 1, model::kHighestBombCounter);
  }
  for (size_t slot = 0; slot < s.tray.size(); ++slot) {
    const std::string& name = saved.tray[slot];
    if (name.empty()) continue;
    const int index = model::ShapeIndex(shapes, name);
    // A name can be a known shape and still be refused: with 19 shapes taking part, indices 0 to
    // 18 pass.
    if (index < 0 || index >= variant.shapesTakingPart)
      platform::log::error("saved tray slot {} holds an unknown piece \"{}\"; left empty", slot, name);
    else
      s.tray[slot] = index;
  }
  // The drain restarts from the seconds shown. A bar set to 60 that showed 42 when saved resumes
  // as a bar set to 42 with nothing drained. A missing time gives an empty bar.
  if (variant.timed && saved.hasTimerValue) s.bar = model::TimeBar(saved.timeLeft.value_or(0), 0);
  return s;
}

}  // namespace board
