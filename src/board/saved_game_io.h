#pragma once
// Between a game's state and its saved-game document: what the board writes when it saves
// and what it reads back when a game resumes.

#include <optional>

#include "board/model/game.h"
#include "persistence/saved_game.h"

namespace board {

// What the document of a state says: the header, every cell of the board row by row, the
// bombs.
persistence::SavedGameState SavedStateOf(const model::Snapshot& state, shell::GameMode mode,
                                         const model::ShapeSet& shapes, int best);
// The document of a state.
persistence::SavedGame SavedGameOf(const model::Snapshot& state, shell::GameMode mode, const model::ShapeSet& shapes,
                                   int best);

// The state a document describes, for a game of `mode` whose sprite set has `colours`
// colours. What does not fit the board (an unknown colour, a cell off the board, a bomb on
// an empty cell, an unknown piece) is logged and left out.
model::Snapshot SnapshotOf(const persistence::SavedGameState& saved, shell::GameMode mode, int colours);

// The name a dealt piece has in the tray and in the document: "block_line3h(Clone)".
std::string PieceName(const model::Shape& shape);

}  // namespace board
