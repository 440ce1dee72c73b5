/*
 * Turns a template's layout values into a checked shape: cells with the anchor in front, a weight
 * of at least 1, a known colour and the extents. Bad values are logged and replaced rather than
 * refused, so a faulty template still loads. load runs first; Awake then rereads what depends on
 * the finished widgets, and ResetScaling relies on the scale Awake stored.
 */
#include "board/block.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/image.h"

namespace board {

using platform::Object;

namespace {

// Indexed by the enum's numeric value, so the order must match BlockColorName.
constexpr std::array<const char*, 7> kColorNames = {"RED", "GREEN", "BLUE", "PURPLE", "YELLOW", "ORANGE", "BROWN"};

}  // namespace

// The match is exact, including case: "blue" gives nullopt.
std::optional<BlockColorName> BlockColorNameFromText(const std::string& name) {
  for (size_t i = 0; i < kColorNames.size(); ++i)
    if (name == kColorNames[i]) return BlockColorName(int(i));
  return std::nullopt;
}

// A value outside the table, such as one cast from a bad number, reads as "RED" instead of
// indexing past the end.
const char* BlockColorNameText(BlockColorName name) {
  const int i = int(name);
  return i >= 0 && i < int(kColorNames.size()) ? kColorNames[size_t(i)] : "RED";
}

BlockShape::BlockShape(int id, std::vector<BlockShapeDetails> cells, platform::Color color, Object* collider)
    : blockID(id), objectBlocksids(std::move(cells)), blockColor(color), ColliderObject(collider) {
  // Counted from the member, since the parameter was moved from in the initialiser list.
  totalBlocks = int(objectBlocksids.size());
  // With no cells, minmax_element returns end iterators that must not be dereferenced; the extents
  // then stay 0.
  if (!objectBlocksids.empty()) {
    auto [rowMin, rowMax] = std::minmax_element(objectBlocksids.begin(), objectBlocksids.end(),
                                                [](auto& a, auto& b) { return a.rowID < b.rowID; });
    auto [colMin, colMax] = std::minmax_element(objectBlocksids.begin(), objectBlocksids.end(),
                                                [](auto& a, auto& b) { return a.columnId < b.columnId; });
    // Offsets may be negative, so the extent comes from both ends: rows -1 to 1 give 1 - (-1) + 1
    // = 3.
    totalRows = rowMax->rowID - rowMin->rowID + 1;
    totalColumns = colMax->columnId - colMin->columnId + 1;
  }
  if (collider)
    if (auto* image = collider->get<platform::Image>()) blockColor = image->color();
}

// Falls back to the first child when no child has the expected name, and gives null for an object
// without children, which callers check.
Object* Block::cellContainer() const {
  Object& self = object();
  if (Object* c = self.find("blocksContainer")) return c;
  return self.childCount() > 0 ? self.child(0) : nullptr;
}

void Block::load(const platform::Properties& props) {
  const std::string name = object().name();
  std::vector<BlockShapeDetails> cells;
  // Layout numbers arrive as floats; rounding keeps 0.9999 at 1, where a plain cast would give 0.
  for (platform::Vec2 p : props.vec2s("cells")) cells.push_back({int(std::lround(p.x)), int(std::lround(p.y))});
  // The anchor is the offset (0, 0) and comes first; a template without it gets it.
  auto anchor = std::find_if(cells.begin(), cells.end(), [](auto& c) { return c.rowID == 0 && c.columnId == 0; });
  if (anchor == cells.end()) {
    platform::log::error("shape template \"{}\" has no anchor cell [0, 0]; adding it", name);
    cells.insert(cells.begin(), {0, 0});
  } else if (anchor != cells.begin()) {
    // Brings the anchor to the front and keeps the order of the others: a, b, anchor, c becomes
    // anchor, a, b, c.
    std::rotate(cells.begin(), anchor, anchor + 1);
  }

  blockProbability = props.integer("blockProbability", 1);
  if (blockProbability < 1) {
    platform::log::error("shape template \"{}\" has the weight {}; using 1", name, blockProbability);
    blockProbability = 1;
  }

  const std::string colorText = props.text("colorName", "RED");
  if (auto c = BlockColorNameFromText(colorText)) {
    thisBlockColorName = *c;
  } else {
    platform::log::error("shape template \"{}\" has the unknown colour name \"{}\"", name, colorText);
    thisBlockColorName = BlockColorName::RED;
  }
  // Both records take the colour name settled above, so this must follow the fallback to RED.
  DarkColorData = {thisBlockColorName, props.color("darkColor", platform::Color::White())};
  LightColorData = {thisBlockColorName, props.color("lightColor", platform::Color::White())};

  Object* collider = props.object("anchor");
  if (!collider) platform::log::error("shape template \"{}\" has no anchor widget", name);
  ObjectDetails = BlockShape(props.integer("blockID", 0), std::move(cells), platform::Color::White(), collider);
}

void Block::Awake() {
  // Widgets of a clone get their values after this component is loaded; read them now.
  Object* collider = ObjectDetails.ColliderObject.get();
  if (collider)
    if (auto* image = collider->get<platform::Image>()) ObjectDetails.blockColor = image->color();
  // Taken here so that later scaling of the piece can be undone by ResetScaling.
  if (Object* container = cellContainer()) OrigionalScale = container->rect().localScale();
}

void Block::ResetScaling() {
  if (Object* container = cellContainer()) container->rect().setLocalScale(OrigionalScale);
}

}  // namespace board
