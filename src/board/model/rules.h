#pragma once
// The rules of the board as pure functions: where a shape fits, placing it, the lines a
// board has full, clearing them, the points, and the bombs' countdown and drop.

#include <array>
#include <optional>
#include <vector>

#include "board/model/grid.h"
#include "board/model/random_stream.h"
#include "board/model/shapes.h"

namespace board::model {

// True when every cell of `shape` with its anchor on `anchor` is a free cell of the board.
bool Fits(const Grid& grid, const Shape& shape, CellPos anchor);
// True when the shape fits somewhere on the board.
bool FitsAnywhere(const Grid& grid, const Shape& shape);

// A tray of three slots, each empty or holding a shape of the game's set.
using Tray = std::array<std::optional<int>, 3>;
int PiecesIn(const Tray& tray);
// Which slots hold a piece that fits somewhere.
std::array<bool, 3> FittingSlots(const Grid& grid, const ShapeSet& shapes, const Tray& tray);
// True when some piece of the tray fits somewhere.
bool AnyFits(const Grid& grid, const ShapeSet& shapes, const Tray& tray);
// The first slot, and in it the first cell row by row, where a piece of the tray fits: the
// plain player of the tests, the benchmarks and the automation.
struct SlotAndCell {
  int slot = 0;
  CellPos at;
};
std::optional<SlotAndCell> FirstFit(const Grid& grid, const ShapeSet& shapes, const Tray& tray);

// Fills the shape's cells in `colour`; returns them, anchor first. The caller checked Fits.
std::vector<CellPos> Place(Grid& grid, const Shape& shape, CellPos anchor, int colour);

// The full lines of the board, in the board's checking order.
std::vector<Line> CompleteLines(const Grid& grid);
// The full lines the board would have with `shape` placed on `anchor` (the drag preview).
std::vector<Line> LinesCompletedBy(const Grid& grid, const Shape& shape, CellPos anchor);
// Empties every cell of the lines (a bomb on one goes with it); returns the cells cleared,
// each once, in clearing order.
std::vector<CellPos> Clear(Grid& grid, const std::vector<Line>& lines);

// 10 points per placed cell; 50 n (n + 1) for n lines cleared by one move.
inline int PlacementPoints(int cells) { return 10 * cells; }
inline int LinePoints(int lines) { return 50 * lines * (lines + 1); }

// Bombs --------------------------------------------------------------------------------
inline constexpr int kMaxBombs = 10;
inline constexpr int kLowestBombCounter = 6;   // a new bomb starts at 6 to 9 moves
inline constexpr int kHighestBombCounter = 9;

std::vector<CellPos> Bombs(const Grid& grid);
// One move passes: every bomb counts down. When one reaches zero they all explode, each
// taking its cell's block with it: returns the cells they were on (empty when none went off).
std::vector<CellPos> CountDownBombs(Grid& grid);
// How many bombs drop after the move numbered `moves` (0 for the first move): one every
// fifth move, two after move 50, three after move 100, never more than ten on the board.
int BombsToDrop(int moves, int bombsOnBoard);
// Drops the bombs of the move numbered `moves` on random filled cells without a bomb.
std::vector<CellPos> DropBombs(Grid& grid, int moves, RandomStream& random);

}  // namespace board::model
