// The line check of the gameplay screen: complete rows and columns (and the diagonals of
// the hexagonal board) clear cell by cell and score 50 * n * (n + 1) for n lines; the drag
// preview of the lines a drop would complete; the animated score counter.

#include <algorithm>
#include <utility>

#include "board/block_manager.h"
#include "board/colour_number.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "persistence/prefs_access.h"
#include "platform/game/audio_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

namespace board {

using platform::Object;
using Cell = std::pair<int, int>;
namespace keys = persistence::keys;

namespace {

// The cells of a diagonal walk when it is complete; empty when it is not.
std::vector<Cell> WalkIfComplete(BlockManager& board, const RowColumnData& line) {
  std::vector<Cell> cells;
  if (line.AddtoRow <= 0 && line.AddtoColumn <= 0) {
    platform::log::error("a board line walks nowhere; skipped");
    return {};
  }
  for (int r = line.RowStartIndex, c = line.columnStartIndex; r <= line.rowLastElement && c <= line.columnLastElement;
       r += line.AddtoRow, c += line.AddtoColumn) {
    BlockData* d = board.FindCell(r, c);
    if (!d) continue;  // a hole of the hexagonal board
    if (!d->isFilled) return {};
    cells.emplace_back(r, c);
  }
  return cells;
}

// Every cell of row r (byRow) or column r, in list order; empty unless all are filled.
std::vector<Cell> StraightIfComplete(BlockManager& board, bool byRow, int index) {
  std::vector<Cell> cells;
  for (const auto& d : board.BlockList) {
    if ((byRow ? d.rowId : d.columnId) != index) continue;
    if (!d.isFilled) return {};
    cells.emplace_back(d.rowId, d.columnId);
  }
  return cells;
}

std::string Clip(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : ""; }

}  // namespace

void GamePlay::StartCheckForRowColumn() { StartRoutine(CheckForRowColumn()); }

platform::Routine GamePlay::CheckForRowColumn() {
  // Counts as running until the routine ends, also when it is stopped with its screen.
  struct Running {
    int& n;
    explicit Running(int& c) : n(c) { ++n; }
    ~Running() { --n; }
  } running(lineChecks_);

  BlockManager* board = BlockManager::instance;
  if (!board) co_return;
  const shell::GameMode mode = GamePlayMode();
  std::vector<std::vector<Cell>> lines;

  if (mode == shell::GameMode::hexa) {
    for (const auto* list : {&column1List, &column2List})
      for (const auto& line : *list)
        if (auto cells = WalkIfComplete(*board, line); !cells.empty()) {
          lines.push_back(std::move(cells));
          SpwanScoreeffect(-1, -1);
        }
  } else {
    for (int c = 0; c < board->TotalColumns; ++c)
      if (auto cells = StraightIfComplete(*board, false, c); !cells.empty()) {
        lines.push_back(std::move(cells));
        CompletedOnhelp("column");
        SetTimer(5);
        if (mode != shell::GameMode::Begin) SpwanScoreeffect(c, -1);
      }
  }
  for (int r = 0; r < board->TotalRows; ++r)
    if (auto cells = StraightIfComplete(*board, true, r); !cells.empty()) {
      lines.push_back(std::move(cells));
      CompletedOnhelp("row");
      SetTimer(5);
      if (mode != shell::GameMode::Begin) SpwanScoreeffect(-1, r);
    }

  const int n = int(lines.size());
  XYNum = n;
  if (n > 0) StartRoutine(ShowDestoryLoackScoreUI(n));
  auto& audio = platform::AudioManager::instance();
  if (n == 1) audio.PlayOneShot(Clip(SFX_destoyLine, 0));
  if (n == 2) audio.PlayOneShot(Clip(SFX_SingleLine, 0)), audio.PlayOneShot(Clip(SFX_destoyLine, 1));
  if (n == 3) audio.PlayOneShot(Clip(SFX_DoubleLine, 0)), audio.PlayOneShot(Clip(SFX_destoyLine, 2));
  if (n >= 4) audio.PlayOneShot(Clip(SFX_MultiLine, 0)), audio.PlayOneShot(Clip(SFX_destoyLine, 3));

  for (const auto& line : lines) {
    for (const Cell& at : line) {
      BlockManager* b = BlockManager::instance;
      BlockData* d = b ? b->FindCell(at.first, at.second) : nullptr;
      if (!d || !d->isFilled) continue;
      platform::Image* img = d->block.get();
      if (img) {
        int colour = ColourNumber(img->sprite());
        size_t which = colour >= 1 ? size_t(colour - 1) : 0;
        if (which >= blockDestroyEffects.size()) which = 0;
        Object* effect = which < blockDestroyEffects.size() ? blockDestroyEffects[which].get() : nullptr;
        Object* parent = sampleBlock ? sampleBlock->parent() : nullptr;
        if (effect && parent) {
          Object* burst = Object::Instantiate(*effect, parent);
          burst->rect().setLocalScale(1.0f);
          burst->rect().setWorldPosition(img->object().rect().worldPosition());
          burst->setActive(true);
          Object::Destroy(burst, 0.8f);
        }
      }
      d->isFilled = false;
      if (img) {
        img->setColor(platform::Color(1, 1, 1, 0));
        img->setSprite("");
        persistence::Delete(keys::Key_Cell, img->object().name());
        Object& o = img->object();
        for (size_t k = 0; k < o.childCount(); ++k) Object::Destroy(o.child(k));
      }
      if (auto* data = persistence::GameDataManager::instance) data->createBlockElement(at.first, at.second, -1);
      if (mode == shell::GameMode::bomb) {
        for (size_t k = 0; k < bombPlacingDetails.size(); ++k) {
          BombModedetails& bomb = bombPlacingDetails[k];
          if (bomb.block.rowId != at.first || bomb.block.columnId != at.second) continue;
          if (auto* bombImg = bomb.block.block.get(); bombImg && bombImg->object().childCount() > 0) {
            bombImg->setSprite(blockImage);
            bombImg->setEnabled(true);
            bombImg->setColor(platform::Color(1, 1, 1, 0));
            Object& bo = bombImg->object();
            for (size_t j = 0; j < bo.childCount(); ++j) Object::Destroy(bo.child(j));
          }
          bombPlacingDetails.erase(bombPlacingDetails.begin() + long(k));
          if (auto* data = persistence::GameDataManager::instance) data->removeBombNode(at.first, at.second);
          break;
        }
      }
      co_await platform::Seconds(0.02f);
    }
  }
  if (n > 0) {
    StartRoutine(UpdateScore(50 * n * (n + 1)));
    persistence::Set(keys::Key_Count, n);
  }
}

void GamePlay::checkIfDestroy(const std::vector<BlockData>& chkBlks) {
  BlockManager* board = BlockManager::instance;
  if (!board || chkBlks.empty()) return;
  std::vector<BlockData*> marked;
  for (const auto& h : chkBlks)
    if (BlockData* d = board->FindCell(h.rowId, h.columnId); d && !d->isFilled) {
      d->isFilled = true;
      marked.push_back(d);
    }
  auto isHint = [&](const BlockData& d) {
    return std::any_of(chkBlks.begin(), chkBlks.end(),
                       [&](const BlockData& h) { return h.rowId == d.rowId && h.columnId == d.columnId; });
  };
  platform::Image* first = chkBlks.front().block.get();
  std::string sprite = first ? first->sprite() : "";
  auto recolour = [&](bool byRow, int index) {
    if (StraightIfComplete(*board, byRow, index).empty()) return;
    for (auto& d : board->BlockList) {
      if ((byRow ? d.rowId : d.columnId) != index || isHint(d)) continue;
      platform::Image* img = d.block.get();
      if (!img) continue;
      saveChangeColor.emplace(Cell{d.rowId, d.columnId}, img->sprite());
      img->setSprite(sprite);
    }
  };
  if (GamePlayMode() != shell::GameMode::hexa)
    for (int c = 0; c < board->TotalColumns; ++c) recolour(false, c);
  for (int r = 0; r < board->TotalRows; ++r) recolour(true, r);
  for (BlockData* d : marked) d->isFilled = false;
}

platform::Routine GamePlay::UpdateScore(int amount) {
  const bool tutorial = object().name() == "GamePlay_help";
  const std::string mode = shell::GameModeName(GamePlayMode());
  int c = Score;
  Score = c + amount;
  if (!tutorial) persistence::Set(keys::lastscore, mode, Score);
  if (auto* t = txtScore.get()) t->object().rect().setLocalScale(1.2f);
  const int step = amount / 10;
  if (step > 0) {
    while (c <= Score) {
      if (auto* t = txtScore.get()) t->setText(std::to_string(c));
      co_await platform::NextFrame();
      c += step;
    }
  }
  if (auto* t = txtScore.get()) {
    t->setText(std::to_string(Score));
    t->object().rect().setLocalScale(1.0f);
  }
  if (Score > BestScore) {
    BestScore = Score;
    if (auto* t = txtBestScore.get()) t->setText(std::to_string(BestScore));
    if (!tutorial) persistence::Set(keys::bestscore, mode, BestScore);
  }
}

platform::Routine GamePlay::ShowDestoryLoackScoreUI(int count) {
  const int value = persistence::Get(keys::KeyScore) + 50 * count * (count + 1);
  int colour = 0;
  try {
    colour = std::stoi(persistence::Get(keys::KeyOnPointerBlock));
  } catch (...) {
  }
  co_await platform::Seconds(0.35f);
  Object* sample = One100Score.get();
  Object* parent = SwpanScorePos.get();
  if (!sample || !parent) co_return;
  Object* popup = Object::Instantiate(*sample, parent);
  popup->rect().setLocalScale(1.0f);
  popup->rect().setLocalPosition(OnPos);
  if (Object* num = popup->find("Five/Num"))
    if (auto* t = num->get<platform::Text>()) {
      t->setText("+" + std::to_string(value));
      if (colour >= 1 && colour <= int(scoreFonts.size())) t->setColor(scoreFonts[size_t(colour - 1)]);
    }
  popup->setActive(true);
  Object::Destroy(popup, 0.75f);
}

void GamePlay::SpwanScoreeffect(int, int) { StartRoutine(ComboEffect()); }

platform::Routine GamePlay::ComboEffect() {
  co_await platform::Seconds(0.1f);
  if (Counttime != 0.2f) co_return;
  Counttime = 0;
  persistence::Set(keys::Key_Count, 0);
  int which = XYNum >= 4 ? 2 : XYNum - 2;
  if (which >= 0 && size_t(which) < CoolEffects.size())
    if (Object* sample = CoolEffects[size_t(which)].get(); sample && SwpanScorePos) {
      Object* effect = Object::Instantiate(*sample, SwpanScorePos.get());
      Object* boardObject = BlockManager::instance ? &BlockManager::instance->object() : nullptr;
      platform::Vec2 at = boardObject ? boardObject->rect().localPosition() : platform::Vec2{};
      effect->rect().setLocalPosition(at + platform::Vec2{0, 220});
      effect->rect().setLocalScale(2.0f);
      effect->setActive(true);
      Object::Destroy(effect, 1.5f);
    }
  XYNum = 0;
}

void GamePlay::CompletedOnhelp(const std::string& Completed) {
  auto* data = persistence::GameDataManager::instance;
  if (!data || data->isHelpRunning != 1) return;
  if (Completed == "row" ? hooks.tutorialRow : hooks.tutorialColumn) (Completed == "row" ? hooks.tutorialRow : hooks.tutorialColumn)();
}

}  // namespace board
