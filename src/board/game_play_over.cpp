// Game-over detection: tray pieces that fit nowhere are dimmed; when none fits, the game
// ends. The game-over sequence (shared with the timer and bomb endings) shows the reason
// banner, counts the game and opens the game-over screen.

#include <algorithm>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "persistence/prefs_access.h"
#include "platform/game/audio_manager.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/game_controller.h"

namespace board {

using platform::Object;
namespace keys = persistence::keys;

void GamePlay::CheckForRestObjectPlacing() {
  Object* tray = object().find("GamePlay-Content/NextBlocks-Container");
  BlockManager* board = BlockManager::instance;
  if (!tray || !board) return;
  const keys::TextKey* nameKeys[] = {&keys::Key_NameBlock0, &keys::Key_NameBlock1, &keys::Key_NameVozod2};

  // 1. The pieces in slot order.
  std::vector<Object*> pieces;
  for (size_t i = 0; i < tray->childCount(); ++i) {
    Object* slot = tray->child(i);
    if (slot->childCount() == 0) continue;
    Object* piece = slot->child(0);
    if (pieces.size() < 3) persistence::Set(*nameKeys[pieces.size()], piece->name());
    pieces.push_back(piece);
    ++ThreeBlockNum;
  }
  // 2. An empty tray waits for its refill.
  if (pieces.empty()) {
    ThreeBlockNum = 0;
    return;
  }
  // 3. Every piece against every empty cell, with the piece as the selected one.
  platform::Weak<Object> held = SelectedObject;
  bool anyFits = false;
  for (Object* piece : pieces) {
    SelectedObject = piece;
    bool fits = false;
    for (const auto& cell : board->BlockList) {
      if (cell.isFilled || !cell.block) continue;
      if (CheckForEmptyBlocks(&cell.block->object())) {
        if (!fits) {
          ResColor(piece->name());
          Blocknames.push_back(piece->name());
        }
        fits = true;
      }
    }
    anyFits = anyFits || fits;
  }
  SelectedObject = held;
  // 4. Dim what fits nowhere.
  if (!anyFits) {
    for (const auto* key : nameKeys)
      if (std::string n = persistence::Get(*key); !n.empty()) GetNowBlocks(n);
  } else if (Blocknames.size() < pieces.size()) {
    for (Object* piece : pieces)
      if (std::find(Blocknames.begin(), Blocknames.end(), piece->name()) == Blocknames.end())
        GetNowBlocks(piece->name());
  }
  // 5.
  Blocknames.clear();
  for (const auto* key : nameKeys) persistence::Set(*key, "");
  // 6.
  if (!anyFits) {
    IsGameOvers = true;
    platform::log::error("游戏结束，没有可以填充的区域");
    StartRoutine(LoadGameOver("No Space to fit any block!"));
  }
  ThreeBlockNum = 0;
}

void GamePlay::addPlayTimes() {
  int times = persistence::Get(keys::playTimes);
  if (times == -1) return;
  if (times == 0) times = 1;
  else if (times <= 20) times += 1;
  persistence::Set(keys::playTimes, times);
}

void GamePlay::PlayVideo() {
  GameOvercount = persistence::Get(keys::Key_GameOverCount) + 1;
  persistence::Set(keys::Key_GameOverCount, GameOvercount);
  // Timed calls of this screen: dropped if the screen has gone by then.
  if (GameOvercount == 1) Invoke("RateUS", 5.0f, [this] { RateUS(); });
  else Invoke("PlayVideosss", 2.0f, [this] { PlayVideosss(); });
}

void GamePlay::RateUS() {
  if (hooks.showRateUs) hooks.showRateUs();
}

void GamePlay::PlayVideosss() {
  platform::log::info("game over: interstitial requested");
  if (hooks.showInterstitial) hooks.showInterstitial();
}

platform::Routine GamePlay::LoadGameOver(std::string reason) {
  addPlayTimes();
  IsGameOvers = true;
  PlayVideo();

  platform::Text* label = txtGameOverReason.get();
  Object* banner = label ? label->object().parent() : nullptr;
  Object* shield = banner && banner->parent() ? banner->parent()->find("block") : nullptr;
  auto* shieldImage = shield ? shield->get<platform::Image>() : nullptr;
  if (label) label->setText(reason);
  if (shieldImage) shieldImage->setRaycastTarget(true);
  if (banner) {
    banner->setActive(true);
    platform::tween::Scale(*banner, 1, 0.7f);
  }
  co_await platform::Seconds(2.0f);
  if (Object* b = label ? label->object().parent() : nullptr) platform::tween::Scale(*b, 0, 0.7f);
  co_await platform::Seconds(0.4f);

  auto* stack = shell::GameController::instance;
  if (stack && platform::Runtime::current().layouts().exists("UIScreens/GameOver")) {
    if (Object* window = stack->SpawnUIScreen("GameOver", true)) {
      if (hooks.setScore) hooks.setScore(*window, GamePlayMode(), Score, BestScore);
      window->rect().setLocalScale(0.3f);
      platform::tween::Scale(*window, 1, 0.3f);
    }
  }
  platform::AudioManager::instance().PlayOneShot(SFX_GameOver);
  if (auto* img = shield ? shield->get<platform::Image>() : nullptr) img->setRaycastTarget(false);
}

}  // namespace board
