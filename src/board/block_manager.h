#pragma once
// The cells of one gameplay screen: finds the cell widgets "Block_<row>_<col>" of the
// board object it sits on, keeps one BlockData per existing cell and shows the game's
// board in them.

#include <string>
#include <vector>

#include "board/block_data.h"
#include "board/model/grid.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/weak.h"

namespace board {

class BlockManager : public platform::Component {
 public:
  const char* typeName() const override { return "BlockManager"; }

  static BlockManager* instance;

  int TotalRows = 10;
  int TotalColumns = 10;
  std::vector<BlockData> BlockList;
  platform::Color blockColor = platform::Color::FromRgb(0x2A2E42);
  platform::Color ThemeColors[2] = {platform::Color::FromRgb(0x2A2E42), platform::Color::FromRgb(0xE4DFD3)};
  platform::Weak<platform::Object> bombSample;
  bool IsOnBlock = false;

  // Finds the cells and shows the game on them (a resumed game as it was saved).
  void InitializeBlocks();
  // Every cell empty again, its bomb gone (a new game on the same screen).
  void ReInitializeBlocks();
  void OnThemeChangedEvent(bool isDarkTheme);
  // The game-over check after the board changed under the tray (the undo).
  void ResBlock();
  // Takes back the last placement (nothing while a piece is held), then ResBlock.
  void ProcessUndo();
  // The same step back without the undo button's bookkeeping.
  void ResBlockPusezz();

  // Shows a cell as the game holds it: empty, or filled in its colour (its bomb is the
  // gameplay screen's to draw).
  void ShowCell(model::CellPos at, const model::Cell& cell);
  // Shows every cell of the game's board.
  void ShowGrid(const model::Grid& grid);

  // The cell record at (row, column), or null when the board has no such cell.
  BlockData* FindCell(int row, int column);

  void load(const platform::Properties& props) override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Image* cellImage(int row, int column) const;
  bool stepBack(bool undoButton);
};

}  // namespace board
