#pragma once
// The shape templates of the two boards: each shape's cells as offsets from its anchor
// cell (rows grow downwards; the anchor (0, 0) first), its weight in the deal's pool and
// its colour (an index into the screen's block sprite set). The order is the order of
// the templates on the gameplay screens: a shape's index is its number in the pool.

#include <string>
#include <vector>

#include "board/model/grid.h"

namespace board::model {

struct Shape {
  std::string name;  // the template's object name, "block_..."
  std::vector<CellPos> cells;
  int weight = 1;
  int colour = 0;
};

using ShapeSet = std::vector<Shape>;

// Classic, bomb and timer deal only from the first 19 square shapes.
inline constexpr int kStandardShapes = 19;
// The one-cell piece the scissor leaves: shape 0 of either set.
inline constexpr int kSingleCellShape = 0;
// The hexagonal flower, dealt less often than its weight says.
inline constexpr int kRareHexShape = 15;

const ShapeSet& SquareShapes();
const ShapeSet& HexShapes();
const ShapeSet& ShapesFor(BoardShape board);

// Index of the shape named `name` ("(Clone)" suffixes ignored), or -1.
int ShapeIndex(const ShapeSet& shapes, const std::string& name);

}  // namespace board::model
