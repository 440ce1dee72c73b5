/*
 * Applies a move to a grid in separate steps that the caller puts in order: test the fit, place,
 * find full lines, clear them, then count down and drop bombs. No state is kept here; what changes
 * is the grid passed in and, for bomb drops, the random stream. Searches follow the order of
 * grid.cells() and grid.lines(), so equal input gives equal results.
 */
#include "board/model/rules.h"

#include <algorithm>

namespace board::model {

bool Fits(const Grid& grid, const Shape& shape, CellPos anchor) {
  for (CellPos d : shape.cells)
    if (!grid.isFree(anchor.row + d.row, anchor.column + d.column)) return false;
  // A shape without cells would pass the loop, so it is refused here.
  return !shape.cells.empty();
}

bool FitsAnywhere(const Grid& grid, const Shape& shape) {
  // Skipping filled anchors is a shortcut that holds because the shapes in the tables contain {0,
  // 0}, so the anchor is itself a cell to fill.
  for (CellPos p : grid.cells())
    if (!grid.at(p).filled && Fits(grid, shape, p)) return true;
  return false;
}

int PiecesIn(const Tray& tray) {
  return int(std::count_if(tray.begin(), tray.end(), [](const auto& s) { return s.has_value(); }));
}

std::array<bool, 3> FittingSlots(const Grid& grid, const ShapeSet& shapes, const Tray& tray) {
  std::array<bool, 3> out{};
  for (size_t s = 0; s < tray.size(); ++s)
    out[s] = tray[s] && size_t(*tray[s]) < shapes.size() && FitsAnywhere(grid, shapes[size_t(*tray[s])]);
  return out;
}

bool AnyFits(const Grid& grid, const ShapeSet& shapes, const Tray& tray) {
  auto fitting = FittingSlots(grid, shapes, tray);
  return std::find(fitting.begin(), fitting.end(), true) != fitting.end();
}

std::optional<SlotAndCell> FirstFit(const Grid& grid, const ShapeSet& shapes, const Tray& tray) {
  for (size_t s = 0; s < tray.size(); ++s) {
    if (!tray[s] || size_t(*tray[s]) >= shapes.size()) continue;
    for (CellPos p : grid.cells())
      if (!grid.at(p).filled && Fits(grid, shapes[size_t(*tray[s])], p)) return SlotAndCell{int(s), p};
  }
  return std::nullopt;
}

std::vector<CellPos> Place(Grid& grid, const Shape& shape, CellPos anchor, int colour) {
  std::vector<CellPos> placed;
  for (CellPos d : shape.cells) {
    CellPos p{anchor.row + d.row, anchor.column + d.column};
    if (!grid.isFree(p.row, p.column)) continue;
    Cell& cell = grid.at(p);
    cell.filled = true;
    cell.colour = colour;
    placed.push_back(p);
  }
  return placed;
}

std::vector<Line> CompleteLines(const Grid& grid) {
  std::vector<Line> full;
  for (const Line& line : grid.lines())
    if (std::all_of(line.cells.begin(), line.cells.end(), [&](CellPos p) { return grid.at(p).filled; }))
      full.push_back(line);
  return full;
}

std::vector<Line> LinesCompletedBy(const Grid& grid, const Shape& shape, CellPos anchor) {
  if (!Fits(grid, shape, anchor)) return {};
  // Works on a copy, so the preview leaves the real board alone; colour 0 is arbitrary, as full
  // lines depend on filled alone.
  Grid after = grid;
  Place(after, shape, anchor, 0);
  return CompleteLines(after);
}

std::vector<CellPos> Clear(Grid& grid, const std::vector<Line>& lines) {
  std::vector<CellPos> cleared;
  for (const Line& line : lines)
    for (CellPos p : line.cells) {
      Cell& cell = grid.at(p);
      if (!cell.filled) continue;  // a crossing cell goes once
      cell = Cell{};
      cleared.push_back(p);
    }
  return cleared;
}

std::vector<CellPos> Bombs(const Grid& grid) {
  std::vector<CellPos> out;
  for (CellPos p : grid.cells())
    if (grid.at(p).bomb > 0) out.push_back(p);
  return out;
}

std::vector<CellPos> CountDownBombs(Grid& grid) {
  // Listed before counting, because Bombs() skips counters at 0 and would miss the one that goes
  // off. With counters 1 and 4, the first reaches 0 and both cells are emptied.
  const std::vector<CellPos> bombs = Bombs(grid);
  bool reachedZero = false;
  for (CellPos p : bombs) {
    int& counter = grid.at(p).bomb;
    counter = std::max(0, counter - 1);
    reachedZero = reachedZero || counter == 0;
  }
  if (!reachedZero) {
    return {};
  }
  for (CellPos p : bombs) grid.at(p) = Cell{};
  return bombs;
}

int BombsToDrop(int moves, int bombsOnBoard) {
  if (moves <= 0 || moves % 5 != 0 || bombsOnBoard >= kMaxBombs) return 0;
  const int n = moves <= 50 ? 1 : moves <= 100 ? 2 : 3;
  // The room left caps the drop: at move 55 with 9 bombs, n is 2 but only 1 falls.
  return std::max(0, std::min(n, kMaxBombs - bombsOnBoard));
}

std::vector<CellPos> DropBombs(Grid& grid, int moves, RandomStream& random) {
  std::vector<CellPos> dropped;
  const int n = BombsToDrop(moves, int(Bombs(grid).size()));
  for (int k = 0; k < n; ++k) {
    // Rebuilt for each bomb, so a cell that just got one is no longer a candidate.
    std::vector<CellPos> candidates;
    for (CellPos p : grid.cells())
      if (grid.at(p).filled && grid.at(p).bomb == 0) candidates.push_back(p);
    if (candidates.empty()) break;
    CellPos at = candidates[size_t(random.range(0, int(candidates.size())))];
    // The cell is drawn first, then the counter; swapping the draws would change the game a seed
    // gives. The + 1 is there because range() excludes its upper end.
    grid.at(at).bomb = random.range(kLowestBombCounter, kHighestBombCounter + 1);
    dropped.push_back(at);
  }
  return dropped;
}

}  // namespace board::model
