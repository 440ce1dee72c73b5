// The line check of the gameplay screen: complete rows and columns (and the diagonals of
// the hexagonal board) clear cell by cell and score 50 * n * (n + 1) for n lines; the drag
// preview of the lines a drop would complete; the animated score counter.

#include <algorithm>
#include <utility>

#include "board/block_manager.h"
#include "board/colour_number.h"
#include "board/drag_look.h"
#include "board/game_play.h"
#include "board/time_bar_view.h"
#include "persistence/game_data_manager.h"
#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"

namespace board {

using platform::Object;
using Cell = std::pair<int, int>;
namespace keys = persistence::keys;

namespace {

std::string Clip(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : ""; }

// A cleared cell's last moment: a copy of its block over the emptied cell that flashes
// white, swells a little and shrinks away. The cell itself is empty at once, so the board
// is never behind the game; the copy is only a picture.
void PopClearedCell(const platform::Image& cell, Object& parent) {
  Object* ghost = Object::Create("clearedCell", &parent);
  ghost->rect().setSizeDelta(cell.object().rect().sizeDelta());
  ghost->rect().setWorldPosition(cell.object().rect().worldPosition());
  auto* img = ghost->add<platform::Image>();
  img->setSprite(cell.sprite());
  img->setRaycastTarget(false);
  Object::Destroy(ghost, 0.4f);
  if (platform::ReducedMotion()) {
    platform::tween::Fade(*img, 0, platform::kReducedMotionFade);
    return;
  }
  // The flash: a soft white glow over the block that fades as it swells.
  Object* flash = Object::Create("flash", ghost);
  flash->rect().setSizeDelta(cell.object().rect().sizeDelta() * 1.3f);
  auto* glow = flash->add<platform::Image>();
  glow->setSprite("ui/particle");
  glow->setColor(platform::Color(1, 1, 1, 0.95f));
  glow->setRaycastTarget(false);
  platform::tween::Fade(*glow, 0, 0.18f).setEase(platform::Ease::OutQuad);
  platform::tween::Scale(*ghost, 1.18f, 0.1f).setEase(platform::Ease::OutQuad).onComplete([ghost] {
    platform::tween::Scale(*ghost, 0.0f, 0.2f).setEase(platform::Ease::InBack);
  });
  platform::tween::Fade(*img, 0, 0.2f).setDelay(0.12f);
}

}  // namespace

void GamePlay::StartCheckForRowColumn() {
  StartRoutine(CheckForRowColumn(std::move(pendingLines_), pendingLinePoints_));
  pendingLines_.clear();
  pendingLinePoints_ = 0;
}

platform::Routine GamePlay::CheckForRowColumn(std::vector<model::Line> lines, int points) {
  // Counts as running until the routine ends, also when it is stopped with its screen.
  struct Running {
    int& n;
    explicit Running(int& c) : n(c) { ++n; }
    ~Running() { --n; }
  } running(lineChecks_);

  const shell::GameMode mode = GamePlayMode();
  for (const model::Line& line : lines) {
    if (line.family == model::LineFamily::row) CompletedOnhelp("row");
    if (line.family == model::LineFamily::column && mode != shell::GameMode::hexa) CompletedOnhelp("column");
    if (mode == shell::GameMode::hexa) SpwanScoreeffect(-1, -1);
    else if (mode != shell::GameMode::Begin)
      SpwanScoreeffect(line.family == model::LineFamily::column ? line.index : -1,
                       line.family == model::LineFamily::row ? line.index : -1);
  }
  // The bar already holds the seconds the lines gave; the seconds shown until now are the
  // bar's before the move.
  if (!lines.empty()) {
    const int before = TimerValue;
    showTimeBar();
    if (mode == shell::GameMode::timer)
      if (TimeBarView* view = timeBarView()) view->showBonus(TimerValue - before);
  }

  const int n = int(lines.size());
  XYNum = n;
  if (n > 0) StartRoutine(ShowDestoryLoackScoreUI(n));
  auto& audio = shell::AudioManager::instance();
  if (n == 1) audio.PlayOneShot(Clip(SFX_destoyLine, 0));
  if (n == 2) audio.PlayOneShot(Clip(SFX_SingleLine, 0)), audio.PlayOneShot(Clip(SFX_destoyLine, 1));
  if (n == 3) audio.PlayOneShot(Clip(SFX_DoubleLine, 0)), audio.PlayOneShot(Clip(SFX_destoyLine, 2));
  if (n >= 4) audio.PlayOneShot(Clip(SFX_MultiLine, 0)), audio.PlayOneShot(Clip(SFX_destoyLine, 3));

  // Three lines or more shake the board for a moment.
  if (n >= 3 && !platform::ReducedMotion())
    if (Object* content = object().find("GamePlay-Content"))
      platform::tween::ShakePosition(*content, 0.3f, {10.0f + 3.0f * float(n - 3), 10.0f}, 24);
  // The cells go one after the other along their lines, each popping with its burst.
  for (const model::Line& line : lines) {
    for (const model::CellPos at : line.cells) {
      BlockManager* b = BlockManager::instance;
      BlockData* d = b ? b->FindCell(at.row, at.column) : nullptr;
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
        if (parent) PopClearedCell(*img, *parent);
        persistence::Delete(keys::Key_Cell, img->object().name());
      }
      if (b) b->ShowCell(at, model::Cell{});
      co_await platform::Seconds(0.02f);
    }
  }
  if (n > 0) {
    ShowBombs();
    StartRoutine(UpdateScore(points));
    persistence::Set(keys::Key_Count, n);
  }
}

void GamePlay::checkIfDestroy(const std::vector<BlockData>& chkBlks) {
  BlockManager* board = BlockManager::instance;
  const model::Shape* shape = game().pieceIn(selectedSlot());
  if (!board || chkBlks.empty() || !shape) return;
  // The anchor is the first cell of the hint.
  const model::CellPos anchor{chkBlks.front().rowId, chkBlks.front().columnId};
  auto isHint = [&](model::CellPos p) {
    return std::any_of(chkBlks.begin(), chkBlks.end(),
                       [&](const BlockData& h) { return h.rowId == p.row && h.columnId == p.column; });
  };
  platform::Image* first = chkBlks.front().block.get();
  const std::string sprite = first ? first->sprite() : "";
  size_t lit = 0;
  for (const model::Line& line : model::LinesCompletedBy(game().grid(), *shape, anchor)) {
    if (DragLook* look = dragLook_.get(); look && !line.cells.empty()) {
      BlockData* from = board->FindCell(line.cells.front().row, line.cells.front().column);
      BlockData* to = board->FindCell(line.cells.back().row, line.cells.back().column);
      if (from && to && from->block && to->block) look->lightLine(lit++, from->block->object(), to->block->object());
    }
    for (model::CellPos p : line.cells) {
      if (isHint(p)) continue;
      BlockData* d = board->FindCell(p.row, p.column);
      platform::Image* img = d ? d->block.get() : nullptr;
      if (!img) continue;
      saveChangeColor.emplace(Cell{p.row, p.column}, img->sprite());
      img->setSprite(sprite);
    }
  }
}

platform::Routine GamePlay::UpdateScore(int amount) {
  const bool tutorial = object().name() == "GamePlay_help";
  const std::string mode = shell::GameModeName(GamePlayMode());
  int c = Score;
  Score = c + amount;
  if (!tutorial && !daily_) persistence::Set(keys::lastscore, mode, Score);
  if (auto* t = txtScore.get()) t->object().rect().setLocalScale(1.2f);
  // A score passing the best carries the best along as it counts, never behind it.
  for (int shown : platform::CountingValues(c, Score, amount / 10)) {
    if (auto* t = txtScore.get()) t->setText(platform::GroupedNumber(shown));
    if (shown > shownBest_) showBest(shown);
    co_await platform::NextFrame();
  }
  if (auto* t = txtScore.get()) {
    t->setText(platform::GroupedNumber(Score));
    t->object().rect().setLocalScale(1.0f);
  }
  if (Score > BestScore) {
    BestScore = Score;
    if (!tutorial && !daily_) persistence::Set(keys::bestscore, mode, BestScore);
  }
  if (BestScore > shownBest_) showBest(BestScore);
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
  float halfWidth = popup->rect().sizeDelta().x / 2;
  if (Object* num = popup->find("Five/Num"))
    if (auto* t = num->get<platform::Text>()) {
      t->setText("+" + platform::GroupedNumber(value));
      if (colour >= 1 && colour <= int(scoreFonts.size())) t->setColor(scoreFonts[size_t(colour - 1)]);
      halfWidth = t->fitted().width / 2 + t->outline();
    }
  // Where the piece landed, but kept inside the board with the whole of its rise.
  const platform::Vec2 board = parent->rect().sizeDelta() / 2;
  const float margin = 8;
  const float x = std::clamp(OnPos.x, -board.x + halfWidth + margin, board.x - halfWidth - margin);
  popup->rect().setLocalPosition({x, scorePopupY()});
  popup->setActive(true);
  Object::Destroy(popup, 0.75f);
}

float GamePlay::scorePopupY() const {
  const Object* parent = SwpanScorePos.get();
  const Object* sample = One100Score.get();
  if (!parent || !sample) return OnPos.y;
  const float board = parent->rect().sizeDelta().y / 2, halfHeight = sample->rect().sizeDelta().y / 2;
  return std::clamp(OnPos.y, -board + halfHeight + kPopupMargin, board - halfHeight - kPopupRise - kPopupMargin);
}

float GamePlay::comboWordY(const Object& word) const {
  // The "+N" takes from its centre's height less half its own to its rise above; the
  // word goes above that when it fits inside the board, else below.
  const Object* parent = SwpanScorePos.get();
  const Object* sample = One100Score.get();
  if (!parent || !sample) return 60;
  const float board = parent->rect().sizeDelta().y / 2, popupHalf = sample->rect().sizeDelta().y / 2;
  const float half = word.rect().sizeDelta().y / 2, popup = scorePopupY();
  const float above = popup + popupHalf + kPopupRise + half + kPopupMargin;
  if (above + half + kComboRise + kPopupMargin <= board) return above;
  return popup - popupHalf - half - kComboRise - kPopupMargin;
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
      // Across the board (the popup parent lies on the board), above or below the "+N"
      // so that the two never cover each other, and inside the board with its rise.
      Object* effect = Object::Instantiate(*sample, SwpanScorePos.get());
      effect->rect().setLocalPosition({0, comboWordY(*sample)});
      effect->rect().setLocalScale(1.0f);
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
