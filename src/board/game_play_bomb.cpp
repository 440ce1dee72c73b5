// Bomb mode: bombs drop on filled cells as the game goes on, count down with every
// placement and, when one reaches zero, all of them explode and the game ends.

#include <string>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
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
  BlockManager* board = BlockManager::instance;
  for (size_t i = 0; i < bombPlacingDetails.size(); ++i) {
    BombModedetails& bomb = bombPlacingDetails[i];
    bomb.counter -= 1;
    platform::Image* img = bomb.block.block.get();
    if (img && img->object().childCount() > 0) {
      SetCounterLabel(img->object(), bomb.counter);
      if (auto* data = persistence::GameDataManager::instance)
        data->createBombElement(bomb.block.rowId, bomb.block.columnId, bomb.counter);
    }
    if (bomb.counter > 0) continue;

    platform::log::info("炸弹数量为0");
    platform::log::error("GameOver");
    IsGameOvers = true;
    for (const auto& b : bombPlacingDetails) {
      BlockData* cell = board ? board->FindCell(b.block.rowId, b.block.columnId) : nullptr;
      platform::Image* cellImg = cell ? cell->block.get() : nullptr;
      if (!cellImg || cellImg->object().childCount() == 0) continue;
      cellImg->setSprite("");
      cellImg->setColor(platform::Color(1, 1, 1, 0));
      Object::Destroy(cellImg->object().child(0));
      StartRoutine(EndForBomb(cellImg));
      platform::log::info("删除炸弹模式下所有子物体");
    }
    bombPlacingDetails.clear();
    Invoke("LastGameOver", 1.0f, [this] { LastGameOver(); });
    return;
  }
  PlaceBomb();
}

void GamePlay::PlaceBomb() {
  BlockManager* board = BlockManager::instance;
  if (!board || TotalMoves <= 0 || TotalMoves % 5 != 0 || bombPlacingDetails.size() > 9) return;
  int bombs = int(bombPlacingDetails.size());
  int n = TotalMoves <= 50 ? 1 : TotalMoves <= 100 ? 2 : 3;
  if (TotalMoves > 50 && bombs + n > 10) n = 10 - bombs;
  if (n < 1) return;
  platform::log::info("====数量========{}", bombs);
  auto& random = platform::Runtime::current().random();
  Object* screen = &object();
  for (int k = 0; k < n; ++k) {
    std::vector<BlockData*> candidates;
    for (auto& cell : board->BlockList) {
      if (!cell.isFilled || !cell.block) continue;
      bool bombed = false;
      for (const auto& b : bombPlacingDetails)
        bombed = bombed || (b.block.rowId == cell.rowId && b.block.columnId == cell.columnId);
      if (!bombed) candidates.push_back(&cell);
    }
    if (candidates.empty()) return;
    BlockData& cell = *candidates[size_t(random.range(0, int(candidates.size())))];
    platform::Image& img = *cell.block;
    Object& cellObject = img.object();
    img.setEnabled(false);
    if (Object* picture = CloneOnto(screen->find("GamePlay-Content/bombSample"), cellObject, {7.5f, -2.3f}))
      picture->setAsFirstSibling();
    img.setColor(platform::Color::White());
    int counter = random.range(6, 10);
    if (Object* label = CloneOnto(screen->find("GamePlay-Content/txt-Bomb"), cellObject, {0, 0})) {
      (void)label;
      SetCounterLabel(cellObject, counter);
    }
    platform::log::info("生成炸弹数值:{}", counter);
    bombPlacingDetails.push_back({cell, counter});
    if (auto* data = persistence::GameDataManager::instance) data->createBombElement(cell.rowId, cell.columnId, counter);
    if (!BombEffect.empty()) CloneOnto(BombEffect[0].get(), cellObject, {27, 20});
  }
}

platform::Routine GamePlay::EndForBomb(platform::Weak<platform::Image> cell) {
  platform::log::info("生成一个炸弹，爆炸后游戏结束");
  if (platform::Image* img = cell.get(); img && BombEffect.size() > 2)
    CloneOnto(BombEffect[2].get(), img->object(), {0, 0});
  co_await platform::Seconds(1.2f);
  if (platform::Image* img = cell.get()) {
    Object& o = img->object();
    for (size_t i = 0; i < o.childCount(); ++i) Object::Destroy(o.child(i));
    img->setEnabled(true);
  }
}

void GamePlay::LastGameOver() { StartRoutine(LoadGameOver("Bomb counter was over!")); }

}  // namespace board
