#pragma once
// A shape template (and every tray piece cloned from it): the shape's cells as offsets
// from its anchor cell, its weight in the tray's probability pool and its colour.
//
// Layout values of `Block`:
//   blockID            template number
//   blockProbability   weight in the probability pool (pool entries)
//   cells              [[rowID, columnId], ...] offsets from the anchor; the anchor [0, 0] first
//   colorName          "RED", "GREEN", "BLUE", "PURPLE", "YELLOW", "ORANGE" or "BROWN"
//   anchor             {"ref": ...} the anchor cell's widget inside the template
// The template's first child "blocksContainer" holds one image per cell.

#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace board {

enum class BlockColorName { RED = 0, GREEN = 1, BLUE = 2, PURPLE = 3, YELLOW = 4, ORANGE = 5, BROWN = 6 };

// "BLUE" -> BLUE; nullopt for an unknown name.
std::optional<BlockColorName> BlockColorNameFromText(const std::string& name);
const char* BlockColorNameText(BlockColorName name);

struct colorData {
  BlockColorName blockColorName = BlockColorName::RED;
  platform::Color color = platform::Color::White();
};

// One cell of a shape: its offset from the board cell under the anchor.
struct BlockShapeDetails {
  int rowID = 0;
  int columnId = 0;
};

struct BlockShape {
  int blockID = 0;
  int totalBlocks = 0;
  int totalRows = 0;
  int totalColumns = 0;
  std::vector<BlockShapeDetails> objectBlocksids;
  platform::Color blockColor = platform::Color::White();
  // The anchor cell: the board cell under it is the drop position, and its image's
  // sprite is the shape's colour sprite.
  platform::Weak<platform::Object> ColliderObject;

  BlockShape() = default;
  // The colour given is only a stand-in: the anchor image's colour wins when there is one.
  BlockShape(int id, std::vector<BlockShapeDetails> cells, platform::Color color, platform::Object* collider);
};

class Block : public platform::Component {
 public:
  const char* typeName() const override { return "Block"; }

  BlockShape ObjectDetails;
  int blockProbability = 1;
  platform::Vec2 OrigionalScale{1, 1};  // scale of "blocksContainer" when the piece was made
  BlockColorName thisBlockColorName = BlockColorName::RED;
  colorData DarkColorData, LightColorData;

  // Puts the cell container back to the scale it had when the piece was made.
  void ResetScaling();

  void load(const platform::Properties& props) override;
  void Awake() override;

 private:
  platform::Object* cellContainer() const;
};

}  // namespace board
