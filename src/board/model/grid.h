#pragma once
// The board of one game as plain data: which cells exist (the 9 x 9 square or the side-5
// hexagon drawn in a 9 x 9 frame), what each holds (filled, colour, bomb counter) and the
// lines that clear when full.

#include <array>
#include <cstddef>
#include <vector>

namespace board::model {

enum class BoardShape { square, hexagon };

struct CellPos {
  int row = 0;
  int column = 0;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

struct Cell {
  bool filled = false;
  int colour = -1;  // index into the screen's block sprite set; -1 when empty
  int bomb = 0;     // moves left before the bomb on this cell goes off; 0 for no bomb
};

// The families a line belongs to. The square board has rows and columns; the hexagonal
// board has rows, "columns" (row + k, same column) and diagonals (row + k, column - k).
enum class LineFamily { row, column, diagonal };

struct Line {
  LineFamily family = LineFamily::row;
  int index = 0;  // row, column, or row + column of the diagonal
  std::vector<CellPos> cells;
};

class Grid {
 public:
  static constexpr int kSize = 9;

  explicit Grid(BoardShape shape = BoardShape::square);

  BoardShape shape() const { return shape_; }
  // True for a cell of the board (the hexagon leaves the frame's corners out).
  bool exists(int row, int column) const;
  bool exists(CellPos p) const { return exists(p.row, p.column); }
  // An empty cell of the board: a piece may go there.
  bool isFree(int row, int column) const { return exists(row, column) && !at(row, column).filled; }

  const Cell& at(int row, int column) const { return cells_[std::size_t(row * kSize + column)]; }
  Cell& at(int row, int column) { return cells_[std::size_t(row * kSize + column)]; }
  const Cell& at(CellPos p) const { return at(p.row, p.column); }
  Cell& at(CellPos p) { return at(p.row, p.column); }

  // Every existing cell, row by row.
  const std::vector<CellPos>& cells() const;
  // Every line of the board in the order they are checked and cleared: the square board
  // checks columns then rows; the hexagon its columns, its diagonals, then rows.
  const std::vector<Line>& lines() const;

  int filledCount() const;
  friend bool operator==(const Grid& a, const Grid& b) { return a.shape_ == b.shape_ && a.sameCells(b); }

 private:
  bool sameCells(const Grid& other) const;
  BoardShape shape_;
  std::array<Cell, kSize * kSize> cells_{};
};

}  // namespace board::model
