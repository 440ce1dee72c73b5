/*
 * Works out once per board shape which cells exist and which lines they form, and lets the grids
 * of that shape share the result. A grid itself carries just its shape and 81 cells, so a rule can
 * copy one to try a move without copying the lists. The order of the lists matters to callers,
 * which take the first fit, pick random cells by index and clear lines by walking them.
 */
#include "board/model/grid.h"

namespace board::model {

namespace {

// The column needs its own test: at() computes row * 9 + column, so (0, 9) would land on the cell
// of (1, 0).
bool InFrame(int row, int column) { return row >= 0 && row < Grid::kSize && column >= 0 && column < Grid::kSize; }

// The hexagon of side 5 in axial coordinates: row + column runs from 4 to 12.
bool InHexagon(int row, int column) { return InFrame(row, column) && row + column >= 4 && row + column <= 12; }

std::vector<CellPos> ExistingCells(BoardShape shape) {
  std::vector<CellPos> out;
  for (int r = 0; r < Grid::kSize; ++r)
    for (int c = 0; c < Grid::kSize; ++c)
      if (shape == BoardShape::square ? InFrame(r, c) : InHexagon(r, c)) out.push_back({r, c});
  return out;
}

std::vector<Line> BoardLines(BoardShape shape) {
  const bool hex = shape == BoardShape::hexagon;
  auto keep = [hex](int r, int c) { return hex ? InHexagon(r, c) : InFrame(r, c); };
  std::vector<Line> lines;
  for (int c = 0; c < Grid::kSize; ++c) {
    Line line{LineFamily::column, c, {}};
    for (int r = 0; r < Grid::kSize; ++r)
      if (keep(r, c)) line.cells.push_back({r, c});
    lines.push_back(std::move(line));
  }
  if (hex)
    for (int sum = 4; sum <= 12; ++sum) {
      Line line{LineFamily::diagonal, sum, {}};
      // The column sum - r can leave the frame, for example 4 - 8 = -4, and keep drops it. Sum 4
      // gives 5 cells, sum 8 gives 9.
      for (int r = 0; r < Grid::kSize; ++r)
        if (keep(r, sum - r)) line.cells.push_back({r, sum - r});
      lines.push_back(std::move(line));
    }
  for (int r = 0; r < Grid::kSize; ++r) {
    Line line{LineFamily::row, r, {}};
    for (int c = 0; c < Grid::kSize; ++c)
      if (keep(r, c)) line.cells.push_back({r, c});
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

Grid::Grid(BoardShape shape) : shape_(shape) {}

bool Grid::exists(int row, int column) const {
  return shape_ == BoardShape::square ? InFrame(row, column) : InHexagon(row, column);
}

const std::vector<CellPos>& Grid::cells() const {
  static const std::vector<CellPos> square = ExistingCells(BoardShape::square);
  static const std::vector<CellPos> hexagon = ExistingCells(BoardShape::hexagon);
  return shape_ == BoardShape::square ? square : hexagon;
}

const std::vector<Line>& Grid::lines() const {
  static const std::vector<Line> square = BoardLines(BoardShape::square);
  static const std::vector<Line> hexagon = BoardLines(BoardShape::hexagon);
  return shape_ == BoardShape::square ? square : hexagon;
}

int Grid::filledCount() const {
  int n = 0;
  for (CellPos p : cells()) n += at(p).filled ? 1 : 0;
  return n;
}

bool Grid::sameCells(const Grid& other) const {
  // Walks all 81 stored cells, also those outside the hexagon; operator== compares the shapes
  // first.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell &a = cells_[i], &b = other.cells_[i];
    if (a.filled != b.filled || a.colour != b.colour || a.bomb != b.bomb) return false;
  }
  return true;
}

}  // namespace board::model
