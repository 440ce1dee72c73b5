/*
 * Keeps the on-screen board in step with the game's grid. Start registers the shared instance and
 * lists the cell widgets found by name; after that ShowGrid and ShowCell repaint them from model
 * cells. BlockList is the bridge between board positions and images, while sprites and bomb
 * records come from GamePlay. Without a GamePlay instance at start, the cells are listed but not
 * painted.
 */
#include "board/block_manager.h"

#include <string>

#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "persistence/pref_keys.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/widgets/image.h"

namespace board {

using persistence::GameDataManager;
using platform::Color;
using platform::Image;
using platform::Object;

BlockManager* BlockManager::instance = nullptr;

namespace {
std::string CellName(int row, int column) { return "Block_" + std::to_string(row) + "_" + std::to_string(column); }
}  // namespace

// The current values are passed as defaults, so a colour missing from the layout keeps what it
// had.
void BlockManager::load(const platform::Properties& props) {
  blockColor = props.color("blockColor", blockColor);
  ThemeColors[0] = props.color("darkCellColor", ThemeColors[0]);
  ThemeColors[1] = props.color("lightCellColor", ThemeColors[1]);
  bombSample = props.object("bombSample");
}

void BlockManager::Start() {
  if (!instance) instance = this;
  // The size must be set before InitializeBlocks, which uses it for its loops and cell ids.
  TotalRows = 9;
  TotalColumns = 9;
  InitializeBlocks();
}

void BlockManager::OnDestroy() {
  // Only the registered board clears the pointer; a second one going away leaves the first in
  // place.
  if (instance == this) instance = nullptr;
}

Image* BlockManager::cellImage(int row, int column) const {
  Object* cell = object().find(CellName(row, column));
  return cell ? cell->get<Image>() : nullptr;
}

// Returns null off the board or where no cell exists. The pointer leads into BlockList, so it must
// not be kept across InitializeBlocks, which rebuilds the list.
BlockData* BlockManager::FindCell(int row, int column) {
  if (row < 0 || row >= TotalRows || column < 0 || column >= TotalColumns) return nullptr;
  // The list holds the existing cells row by row; most boards have every cell.
  const size_t guess = size_t(row * TotalColumns + column);
  // On a full board of 9 columns, row 2, column 3 is entry 2 * 9 + 3 = 21. If one earlier cell is
  // missing it sits at 20, the check fails and the scan below finds it.
  if (guess < BlockList.size() && BlockList[guess].rowId == row && BlockList[guess].columnId == column)
    return &BlockList[guess];
  for (auto& b : BlockList)
    if (b.rowId == row && b.columnId == column) return &b;
  return nullptr;
}

void BlockManager::InitializeBlocks() {
  GameDataManager* data = GameDataManager::instance;
  const bool resuming = data && data->PlayFromLastStatus;
  BlockList.clear();
  for (int i = 0; i < TotalRows; ++i)
    for (int j = 0; j < TotalColumns; ++j)
      if (Image* cell = cellImage(i, j)) BlockList.emplace_back(i * TotalColumns + j, i, j, false, cell);

  if (GamePlay* play = GamePlay::instance) {
    if (resuming) {
      // The board comes back as it was: no refresh animation, and the generic copy is
      // written again by the next save.
      auto& prefs = platform::Runtime::current().prefs();
      prefs.setInt(persistence::keys::noRefreshboard.name, 1);
      prefs.setString(persistence::keys::GameData.name, "");
    }
    // ShowGrid empties the bomb records, so the bombs must be shown after it.
    ShowGrid(play->game().grid());
    play->ShowBombs();
  }
  // The flag serves one start only; left set, the next board would be taken for a resumed one.
  if (data) data->PlayFromLastStatus = false;
}

void BlockManager::ShowCell(model::CellPos at, const model::Cell& cell) {
  BlockData* d = FindCell(at.row, at.column);
  Image* img = d ? d->block.get() : nullptr;
  if (!img) return;
  d->isFilled = cell.filled;
  img->setEnabled(true);
  Object& o = img->object();
  // Whatever was placed on the cell goes before the repaint; children already on their way out are
  // not destroyed twice.
  for (size_t k = 0; k < o.childCount(); ++k)
    if (!o.child(k)->destroyRequested()) Object::Destroy(o.child(k));
  GamePlay* play = GamePlay::instance;
  const std::string sprite = cell.filled && play ? play->SpriteOfColour(cell.colour) : std::string();
  // An empty name covers an empty cell, a missing GamePlay and a colour without a sprite. All get
  // the plain look, but isFilled still follows the model.
  if (!sprite.empty()) {
    img->setSprite(sprite);
    img->setColor(Color::White());
  } else {
    img->setSprite(play ? play->blockImage : "");
    img->setColor(blockColor);
  }
}

void BlockManager::ShowGrid(const model::Grid& grid) {
  for (const BlockData& d : BlockList) {
    const model::CellPos at{d.rowId, d.columnId};
    // A listed cell that the grid lacks is drawn as a default cell.
    ShowCell(at, grid.exists(at) ? grid.at(at) : model::Cell{});
  }
  // The repaint has removed the children of the cells, so the records must not outlive them.
  if (GamePlay* play = GamePlay::instance) play->bombPlacingDetails.clear();
}

void BlockManager::ReInitializeBlocks() { ShowGrid(model::Grid()); }

void BlockManager::OnThemeChangedEvent(bool isDarkTheme) {
  blockColor = ThemeColors[isDarkTheme ? 0 : 1];
  Object& boardObject = object();
  for (size_t k = 0; k < boardObject.childCount(); ++k) {
    auto* img = boardObject.child(k)->get<Image>();
    // Plain cells are recognised by their tint, one of the two theme colours. Cells showing a
    // piece are tinted white, so they keep their look unless a theme colour is white too.
    if (img && (img->color() == ThemeColors[0] || img->color() == ThemeColors[1])) img->setColor(blockColor);
  }
}

void BlockManager::ResBlock() {
  if (GamePlay* play = GamePlay::instance) play->CheckForRestObjectPlacing();
}

}  // namespace board
