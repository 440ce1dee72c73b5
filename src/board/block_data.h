#pragma once
// The records the board engine passes around: one board cell, one bomb, and one straight
// line of the hexagonal board.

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

// One line of the hexagonal board: positions (RowStartIndex + k*AddtoRow,
// columnStartIndex + k*AddtoColumn) while row <= rowLastElement and column <= columnLastElement.
struct RowColumnData {
  int RowStartIndex = 0;
  int AddtoRow = 0;
  int columnStartIndex = 0;
  int AddtoColumn = 0;
  int rowLastElement = 8;
  int columnLastElement = 8;
};

}  // namespace board
