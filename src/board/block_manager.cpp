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
#include "platform/widgets/text.h"
#include "platform/xml.h"
#include "shell/game_mode.h"

namespace board {

using persistence::GameDataManager;
using platform::Color;
using platform::Image;
using platform::Object;

BlockManager* BlockManager::instance = nullptr;

namespace {
std::string CellName(int row, int column) { return "Block_" + std::to_string(row) + "_" + std::to_string(column); }
}  // namespace

void BlockManager::load(const platform::Properties& props) {
  blockColor = props.color("blockColor", blockColor);
  ThemeColors[0] = props.color("darkCellColor", ThemeColors[0]);
  ThemeColors[1] = props.color("lightCellColor", ThemeColors[1]);
  bombSample = props.object("bombSample");
}

void BlockManager::Start() {
  if (!instance) instance = this;
  TotalRows = 9;
  TotalColumns = 9;
  InitializeBlocks();
}

void BlockManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

Image* BlockManager::cellImage(int row, int column) const {
  Object* cell = object().find(CellName(row, column));
  return cell ? cell->get<Image>() : nullptr;
}

BlockData* BlockManager::FindCell(int row, int column) {
  for (auto& b : BlockList)
    if (b.rowId == row && b.columnId == column) return &b;
  return nullptr;
}

void BlockManager::InitializeBlocks() {
  GameDataManager* data = GameDataManager::instance;
  GamePlay* play = GamePlay::instance;
  const bool resuming = data && data->PlayFromLastStatus;
  auto& prefs = platform::Runtime::current().prefs();

  for (int i = 0; i < TotalRows; ++i) {
    for (int j = 0; j < TotalColumns; ++j) {
      const int n = i * TotalColumns + j;
      Image* cell = cellImage(i, j);
      if (!cell) continue;
      if (!resuming) {
        BlockList.emplace_back(n, i, j, false, cell);
        if (data) data->createBlockElement(i, j, -1);
        continue;
      }
      prefs.setInt(persistence::keys::noRefreshboard.name, 1);
      platform::XmlElement blockElement = data->findBlock(i, j);
      platform::XmlElement bombElement = data->findBomb(i, j);
      bool filled = false;
      if (blockElement) {
        int t = blockElement.child("Type").intAttribute("t", -1);
        if (t < 0 || !play || t >= int(play->blockSprites.size())) {
          if (t >= 0) platform::log::error("saved cell {},{} has an unknown colour {}; left empty", i, j, t);
          cell->setSprite("");
        } else {
          cell->setSprite(play->blockSprites[size_t(t)]);
          cell->setColor(Color::White());
          filled = true;
        }
        if (bombElement) restoreBomb(*cell, n, i, j, bombElement.attribute("number"));
      }
      BlockList.emplace_back(n, i, j, filled, cell);
    }
  }

  if (data && resuming) {
    if (play) {
      play->Score = data->GameDoc.root().child("currentScore").intAttribute("score", 0);
      play->ShowScore();
    }
    prefs.setString(persistence::keys::GameData.name, "");
    platform::XmlElement timer = data->GameDoc.root().child("timerValue");
    if (play && shell::CurrentGameMode() == shell::GameMode::timer && timer)
      play->RestartTimer(timer.intAttribute("time", 0));
  } else if (data) {
    data->currentMoveData = data->DocumentText();
  }
  if (data) data->PlayFromLastStatus = false;
}

void BlockManager::restoreBomb(Image& cell, int id, int row, int column, const std::string& number) {
  GamePlay* play = GamePlay::instance;
  cell.setEnabled(false);
  Object& cellObject = cell.object();
  if (Object* sample = bombSample.get()) {
    Object* bomb = Object::Instantiate(*sample, &cellObject);
    bomb->rect().setLocalScale(1.0f);
    bomb->rect().setLocalPosition({7.5f, -2.3f});
    bomb->setAsFirstSibling();
    bomb->setActive(true);
  }
  cell.setColor(Color::White());
  Object* screen = play ? &play->object() : nullptr;
  if (Object* label = screen ? screen->find("GamePlay-Content/txt-Bomb") : nullptr) {
    Object* counter = Object::Instantiate(*label, &cellObject);
    counter->rect().setLocalScale(1.0f);
    counter->rect().setLocalPosition({0, 0});
    if (counter->childCount() > 0)
      if (auto* text = counter->child(0)->getInChildren<platform::Text>(true)) text->setText(number);
    counter->setActive(true);
  }
  int moves = 0;
  try {
    moves = std::stoi(number);
  } catch (...) {
    platform::log::error("saved bomb on {},{} has no move count \"{}\"", row, column, number);
  }
  if (play) {
    play->bombPlacingDetails.push_back({BlockData(id, row, column, true, &cell), moves});
    if (!play->BombEffect.empty())
      if (Object* effect = play->BombEffect[0].get()) {
        Object* e = Object::Instantiate(*effect, &cellObject);
        e->rect().setLocalScale(1.0f);
        e->rect().setLocalPosition({27, 20});
        e->setActive(true);
      }
  }
}

void BlockManager::ReInitializeBlocks() {
  BlockList.clear();
  GameDataManager* data = GameDataManager::instance;
  GamePlay* play = GamePlay::instance;
  int id = 0;
  for (int i = 0; i < TotalRows; ++i)
    for (int j = 0; j < TotalColumns; ++j) {
      Image* cell = cellImage(i, j);
      if (!cell) continue;
      BlockList.emplace_back(id++, i, j, false, cell);
      cell->setColor(blockColor);
      if (play) cell->setSprite(play->blockImage);
      cell->setEnabled(true);
      Object& o = cell->object();
      for (size_t k = 0; k < o.childCount(); ++k) Object::Destroy(o.child(k));
      if (data) data->createBlockElement(i, j, -1);
    }
  if (data) data->removeAllBombs();
}

void BlockManager::OnThemeChangedEvent(bool isDarkTheme) {
  blockColor = ThemeColors[isDarkTheme ? 0 : 1];
  Object& boardObject = object();
  for (size_t k = 0; k < boardObject.childCount(); ++k) {
    auto* img = boardObject.child(k)->get<Image>();
    if (img && (img->color() == ThemeColors[0] || img->color() == ThemeColors[1])) img->setColor(blockColor);
  }
}

void BlockManager::ResBlock() {
  if (GamePlay* play = GamePlay::instance) {
    play->CheckForRestObjectPlacing();
    play->StartCheckForRowColumn();
  }
}

}  // namespace board
