// The undo: the board, its bombs, the score, the time left and the tray go back to the
// previous move snapshot. One undo per screen: afterwards the button is gone.

#include <string>

#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/game_mode.h"

namespace board {

using persistence::GameDataManager;
using platform::Object;

void BlockManager::ProcessUndo() {
  if (!IsOnBlock) restoreSnapshot(true);
  Invoke("ResBlock", 0.02f, [this] { ResBlock(); });
}

void BlockManager::ResBlockPusezz() { restoreSnapshot(false); }

void BlockManager::restoreSnapshot(bool undo) {
  GameDataManager* data = GameDataManager::instance;
  GamePlay* play = GamePlay::instance;
  if (!data || !play) return;

  // 1. Bombs go as in a new game.
  if (shell::CurrentGameMode() == shell::GameMode::bomb) {
    for (auto& bomb : play->bombPlacingDetails) {
      BlockData* cell = FindCell(bomb.block.rowId, bomb.block.columnId);
      platform::Image* img = cell ? cell->block.get() : nullptr;
      if (!img || img->object().childCount() == 0) continue;
      img->setSprite(play->blockImage);
      img->setEnabled(true);
      img->setColor(platform::Color(1, 1, 1, 0));
      Object& o = img->object();
      for (size_t k = 0; k < o.childCount(); ++k) Object::Destroy(o.child(k));
    }
    play->bombPlacingDetails.clear();
    data->removeAllBombs();
  }
  std::vector<BlockData> old = std::move(BlockList);
  BlockList.clear();

  auto snapshot = data->lastMoveData.empty() ? std::nullopt : GameDataManager::ReadStoredDocument(data->lastMoveData);
  if (snapshot) {
    // 2. Back to the snapshot.
    if (undo) {
      Iswithdraw = true;
      platform::log::error("撤回操作");
    }
    data->currentMoveData = data->lastMoveData;
    data->GameDoc = std::move(*snapshot);
    Object* screen = &play->object();
    for (int i = 0; i < TotalRows; ++i)
      for (int j = 0; j < TotalColumns; ++j) {
        platform::Image* cell = cellImage(i, j);
        if (!cell) continue;
        const int n = i * TotalColumns + j;
        cell->setColor(blockColor);
        cell->setSprite(play->blockImage);
        cell->setEnabled(true);
        Object& cellObject = cell->object();
        for (size_t k = 0; k < cellObject.childCount(); ++k) Object::Destroy(cellObject.child(k));
        platform::XmlElement blockRecord = data->findBlock(i, j);
        platform::XmlElement bombRecord = data->findBomb(i, j);
        bool filled = false;
        if (blockRecord) {
          int t = blockRecord.child("Type").intAttribute("t", -1);
          if (t >= 0 && t < int(play->blockSprites.size())) {
            cell->setSprite(play->blockSprites[size_t(t)]);
            cell->setColor(platform::Color::White());
            filled = true;
          }
          if (bombRecord) {
            std::string number = bombRecord.attribute("number");
            cell->setSprite(play->dynamiteImage);
            cell->setColor(platform::Color::White());
            if (Object* label = screen->find("GamePlay-Content/txt-Bomb")) {
              Object* counter = Object::Instantiate(*label, &cellObject);
              counter->rect().setLocalScale(1.0f);
              counter->rect().setAnchoredPosition({0, 0});
              if (counter->childCount() > 0)
                if (auto* text = counter->child(0)->getInChildren<platform::Text>(true)) text->setText(number);
              counter->setActive(true);
            }
            platform::log::info(std::string(undo ? "修改炸弹数值:" : "修改炸弹数值") + number);
            int moves = bombRecord.intAttribute("number", 0);
            play->bombPlacingDetails.push_back({BlockData(n, i, j, true, cell), moves});
            auto effect = [&](size_t which) {
              if (which >= play->BombEffect.size() || !play->BombEffect[which]) return;
              Object* e = Object::Instantiate(*play->BombEffect[which], &cellObject);
              e->rect().setLocalScale(1.0f);
              e->rect().setLocalPosition({6, 15});
              e->setActive(true);
            };
            effect(0);
            platform::log::info("生成炸弹提示:{}", number);
            if (moves <= 4) {
              platform::log::info("生成炸弹提示:{}", number);
              effect(1);
            }
          }
        }
        BlockList.emplace_back(n, i, j, filled, cell);
      }
    play->Score = data->GameDoc.root().child("currentScore").intAttribute("score", 0);
    play->ShowScore();
    platform::XmlElement timer = data->GameDoc.root().child("timerValue");
    if (shell::CurrentGameMode() == shell::GameMode::timer && timer)
      play->TimerValue = timer.intAttribute("time", play->TimerValue);
    if (auto* tray = BlockTrayManager::instance) tray->SpawnSuggetedBlocks();
  } else {
    // 3. Nothing to go back to: an empty board and no score; the tray stays.
    for (int i = 0; i < TotalRows; ++i)
      for (int j = 0; j < TotalColumns; ++j) {
        platform::Image* cell = cellImage(i, j);
        if (!cell) continue;
        cell->setColor(blockColor);
        cell->setSprite(play->blockImage);
        BlockList.emplace_back(0, i, j, false, cell);
        data->createBlockElement(i, j, -1);
      }
    play->Score = 0;
    play->ShowScore();
    if (auto root = data->GameDoc.root()) root.child("currentScore").setAttribute("score", "0");
  }
  // 4-5.
  if (Object* undoButton = play->btnUndo.get()) undoButton->setActive(false);
  data->lastMoveData.clear();
}

}  // namespace board
