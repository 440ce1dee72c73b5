/*
 * Holds the fixed piece sets of the two boards and finds a piece's index by name. Trays refer to a
 * shape by its position in its set, so reordering or inserting entries changes which piece a
 * stored index means. Cells are row and column offsets from the anchor, which the rules add to a
 * board position.
 */
#include "board/model/shapes.h"

namespace board::model {

// Kept in step with assets/Prefabs/Shapes*.json (the model tests compare them).
const ShapeSet& SquareShapes() {
  // Each shape starts with {0, 0}, its leftmost cell in the top row, and lists the others row by
  // row. Lower rows may reach left of the anchor, hence the negative columns: block_corner3_br
  // anchored on (4, 4) covers (4, 4), (5, 3) and (5, 4). FitsAnywhere and FirstFit depend on {0,
  // 0} being present.
  static const ShapeSet shapes = {
      {"block_1x1", {{0, 0}}, 8, 4},
      {"block_line2h", {{0, 0}, {0, 1}}, 7, 2},
      {"block_line2v", {{0, 0}, {1, 0}}, 7, 2},
      {"block_line3h", {{0, 0}, {0, 1}, {0, 2}}, 6, 1},
      {"block_line3v", {{0, 0}, {1, 0}, {2, 0}}, 6, 1},
      {"block_line4h", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 4, 5},
      {"block_line4v", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 4, 5},
      {"block_line5h", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 2, 0},
      {"block_line5v", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 2, 0},
      {"block_square2", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 5, 0},
      {"block_square3", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}, 1, 5},
      {"block_corner3_tl", {{0, 0}, {0, 1}, {1, 0}}, 5, 3},
      {"block_corner3_tr", {{0, 0}, {0, 1}, {1, 1}}, 5, 3},
      {"block_corner3_bl", {{0, 0}, {1, 0}, {1, 1}}, 5, 3},
      {"block_corner3_br", {{0, 0}, {1, -1}, {1, 0}}, 5, 3},
      {"block_corner5_tl", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}, 2, 2},
      {"block_corner5_tr", {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}, 2, 2},
      {"block_corner5_bl", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 2, 2},
      {"block_corner5_br", {{0, 0}, {1, 0}, {2, -2}, {2, -1}, {2, 0}}, 2, 2},
      {"block_t_down", {{0, 0}, {0, 1}, {0, 2}, {1, 1}}, 3, 1},
      {"block_t_up", {{0, 0}, {1, -1}, {1, 0}, {1, 1}}, 3, 1},
      {"block_t_right", {{0, 0}, {1, 0}, {1, 1}, {2, 0}}, 3, 1},
      {"block_t_left", {{0, 0}, {1, -1}, {1, 0}, {2, 0}}, 3, 1},
      {"block_s_h", {{0, 0}, {0, 1}, {1, -1}, {1, 0}}, 2, 5},
      {"block_z_h", {{0, 0}, {0, 1}, {1, 1}, {1, 2}}, 2, 2},
      {"block_l4_down_right", {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 3, 4},
      {"block_l4_right_down", {{0, 0}, {0, 1}, {0, 2}, {1, 0}}, 3, 4},
      {"block_l4_right_up", {{0, 0}, {1, -2}, {1, -1}, {1, 0}}, 3, 4},
      {"block_l4_down_left", {{0, 0}, {0, 1}, {1, 1}, {2, 1}}, 3, 4},
  };
  return shapes;
}

const ShapeSet& HexShapes() {
  // Offsets here are axial: {0, 1} stays in the row, {1, 0} in the column, and {1, -1} on the
  // diagonal, since row + column does not change. So block_hex3_dl on (2, 4) covers (2, 4), (3, 3)
  // and (4, 2), all with sum 6. The flower is the cell {1, 0} with its six neighbours, so its
  // anchor is on the rim and not in the middle.
  static const ShapeSet shapes = {
      {"block_hex1", {{0, 0}}, 8, 4},
      {"block_hex2_h", {{0, 0}, {0, 1}}, 6, 2},
      {"block_hex2_dr", {{0, 0}, {1, 0}}, 6, 2},
      {"block_hex2_dl", {{0, 0}, {1, -1}}, 6, 2},
      {"block_hex3_h", {{0, 0}, {0, 1}, {0, 2}}, 4, 1},
      {"block_hex3_dr", {{0, 0}, {1, 0}, {2, 0}}, 4, 1},
      {"block_hex3_dl", {{0, 0}, {1, -1}, {2, -2}}, 4, 1},
      {"block_hex4_h", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 3, 3},
      {"block_hex4_dr", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 3, 3},
      {"block_hex4_dl", {{0, 0}, {1, -1}, {2, -2}, {3, -3}}, 3, 3},
      {"block_hex_tri_down", {{0, 0}, {0, 1}, {1, 0}}, 4, 0},
      {"block_hex_tri_up", {{0, 0}, {1, -1}, {1, 0}}, 4, 0},
      {"block_hex_arc_right", {{0, 0}, {0, 1}, {1, 1}}, 3, 5},
      {"block_hex_arc_left", {{0, 0}, {0, 1}, {1, -1}}, 3, 5},
      {"block_hex_arc_down", {{0, 0}, {1, 0}, {2, -1}}, 3, 5},
      {"block_hex_flower", {{0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {2, -1}, {2, 0}}, 3, 3},
      {"block_hex_rhombus", {{0, 0}, {0, 1}, {1, -1}, {1, 0}}, 3, 2},
      {"block_hex5_h", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1, 1},
  };
  return shapes;
}

const ShapeSet& ShapesFor(BoardShape board) { return board == BoardShape::square ? SquareShapes() : HexShapes(); }

// Returns the position in this set, or -1 for an unknown name; the match is exact, including case.
// The same name can be found in one set and not in the other, so pass the set of the game's board.
int ShapeIndex(const ShapeSet& shapes, const std::string& name) {
  std::string bare = name;
  // Removes every "(Clone)", 7 characters each, so "block_1x1(Clone)(Clone)" becomes "block_1x1"
  // and gives index 0 in the square set.
  for (size_t at = bare.find("(Clone)"); at != std::string::npos; at = bare.find("(Clone)")) bare.erase(at, 7);
  for (size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i].name == bare) return int(i);
  return -1;
}

}  // namespace board::model
