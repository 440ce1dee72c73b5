#pragma once
// The records the screen keeps of what it shows: one board cell and one bomb.

#include "platform/weak.h"
#include "platform/widgets/image.h"

namespace board {

// One board cell. `block` is the cell's image widget (child "Block_<row>_<col>" of the board).
struct BlockData {
  int blockId = 0;
  int rowId = 0;
  int columnId = 0;
  bool isFilled = false;
  platform::Weak<platform::Image> block;

  BlockData() = default;
  BlockData(int id, int row, int column, bool filled, platform::Image* image)
      : blockId(id), rowId(row), columnId(column), isFilled(filled), block(image) {}
};

// A bomb on a cell with the moves left before it goes off.
struct BombModedetails {
  BlockData block;
  int counter = 0;
};

}  // namespace board
