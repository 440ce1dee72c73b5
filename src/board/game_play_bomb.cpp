// Bomb mode as shown: the bombs of the game on their cells with their counters, the drop
// of new ones and the explosion. The game decides each; these mirror it.

#include <algorithm>
#include <string>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

namespace board {

using platform::Object;

namespace {

void SetCounterLabel(Object& cell, int counter) {
  Object* label = cell.find("txt-Bomb(Clone)");
  if (!label || label->childCount() == 0) return;
  if (auto* t = label->child(0)->getInChildren<platform::Text>(true)) t->setText(std::to_string(counter));
}

Object* CloneOnto(Object* sample, Object& cell, platform::Vec2 at) {
  if (!sample) return nullptr;
  Object* o = Object::Instantiate(*sample, &cell);
  o->rect().setLocalScale(1.0f);
  o->rect().setLocalPosition(at);
  o->setActive(true);
  return o;
}

}  // namespace

void GamePlay::BombCounter() {
  // The move that set a bomb off ended the game: every bomb blows up, then the game ends.
  if (game().ended() == model::EndReason::bombs && !IsGameOvers) {
    platform::log::info("a bomb reached zero: game over");
    IsGameOvers = true;
    BlockManager* board = BlockManager::instance;
    for (const auto& b : bombPlacingDetails) {
      BlockData* cell = board ? board->FindCell(b.block.rowId, b.block.columnId) : nullptr;
      if (cell) cell->isFilled = false;
      platform::Image* cellImg = cell ? cell->block.get() : nullptr;
      if (!cellImg) continue;
      SetCounterLabel(cellImg->object(), 0);
      cellImg->setSprite("");
      cellImg->setColor(platform::Color(1, 1, 1, 0));
      StartRoutine(EndForBomb(cellImg));
    }
    bombPlacingDetails.clear();
    Invoke("LastGameOver", 1.0f, [this] { LastGameOver(); });
    return;
  }
  PlaceBomb();
}

void GamePlay::PlaceBomb() { ShowBombs(); }

void GamePlay::ShowBombs() {
  BlockManager* board = BlockManager::instance;
  if (!board || !hasGame()) return;
  const model::Grid& grid = game().grid();
  // Bombs that went (their line cleared, an undo): the cell shows its block again.
  for (auto it = bombPlacingDetails.begin(); it != bombPlacingDetails.end();) {
    const model::CellPos at{it->block.rowId, it->block.columnId};
    if (grid.exists(at) && grid.at(at).bomb > 0) {
      ++it;
      continue;
    }
    if (grid.exists(at)) board->ShowCell(at, grid.at(at));
    it = bombPlacingDetails.erase(it);
  }
  Object* screen = &object();
  for (model::CellPos at : model::Bombs(grid)) {
    const int counter = grid.at(at).bomb;
    auto shown = std::find_if(bombPlacingDetails.begin(), bombPlacingDetails.end(), [&](const BombModedetails& b) {
      return b.block.rowId == at.row && b.block.columnId == at.column;
    });
    BlockData* cell = board->FindCell(at.row, at.column);
    platform::Image* img = cell ? cell->block.get() : nullptr;
    if (!img) continue;
    Object& cellObject = img->object();
    if (shown == bombPlacingDetails.end()) {
      platform::log::info("a bomb on {},{} with {} moves", at.row, at.column, counter);
      // The bomb sits on its cell's block, which stays as it was: a filled cell like any other.
      if (Object* picture = CloneOnto(screen->find("GamePlay-Content/bombSample"), cellObject, {7.5f, -2.3f}))
        picture->setAsFirstSibling();
      img->setColor(platform::Color::White());
      CloneOnto(screen->find("GamePlay-Content/txt-Bomb"), cellObject, {0, 0});
      if (!BombEffect.empty()) CloneOnto(BombEffect[0].get(), cellObject, {27, 20});
      bombPlacingDetails.push_back({*cell, model::kHighestBombCounter + 1});
      shown = bombPlacingDetails.end() - 1;
    }
    // A bomb close to going off gets its warning glow once.
    if (counter <= 4 && shown->counter > 4 && BombEffect.size() > 1) CloneOnto(BombEffect[1].get(), cellObject, {6, 15});
    shown->counter = counter;
    SetCounterLabel(cellObject, counter);
  }
}

platform::Routine GamePlay::EndForBomb(platform::Weak<platform::Image> cell) {
  if (platform::Image* img = cell.get(); img && BombEffect.size() > 2)
    CloneOnto(BombEffect[2].get(), img->object(), {0, 0});
  co_await platform::Seconds(1.2f);
  if (platform::Image* img = cell.get()) {
    Object& o = img->object();
    for (size_t i = 0; i < o.childCount(); ++i) Object::Destroy(o.child(i));
    img->setEnabled(true);
  }
}

void GamePlay::LastGameOver() { StartRoutine(LoadGameOver(model::EndReasonText(model::EndReason::bombs))); }

}  // namespace board
