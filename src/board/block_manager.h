#pragma once
// The grid of cells of one gameplay screen: finds the cell widgets "Block_<row>_<col>" of
// the board object it sits on, keeps one BlockData per existing cell, records every cell
// in the saved-game document, and rebuilds the board from that document when a saved game
// is resumed.

#include <string>
#include <vector>

#include "board/block_data.h"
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
  bool Iswithdraw = false;

  void InitializeBlocks();
  void ReInitializeBlocks();
  void OnThemeChangedEvent(bool isDarkTheme);
  // The game-over check, then the line check (the undo runs it after restoring a board).
  void ResBlock();
  // Takes back the last placement (nothing while a piece is held), then ResBlock.
  void ProcessUndo();
  // The same restore without the undo's own bookkeeping.
  void ResBlockPusezz();

  // The cell record at (row, column), or null when the board has no such cell.
  BlockData* FindCell(int row, int column);

  void load(const platform::Properties& props) override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Image* cellImage(int row, int column) const;
  void restoreSnapshot(bool undo);
  void restoreBomb(platform::Image& cell, int id, int row, int column, const std::string& number);
};

}  // namespace board
