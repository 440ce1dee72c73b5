// Game-over detection: tray pieces that fit nowhere are dimmed; when none fits, the game
// ends. The game-over sequence (shared with the timer and bomb endings) shows the reason
// banner, counts the game and opens the game-over screen.

#include <algorithm>
#include <utility>

#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "board/replay_files.h"
#include "persistence/prefs_access.h"
#include "platform/i18n.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"
#include "shell/play_counter.h"

namespace board {

using platform::Object;
namespace keys = persistence::keys;

void GamePlay::CheckForRestObjectPlacing() {
  BlockTrayManager* tray = BlockTrayManager::instance;
  if (!tray || !hasGame()) return;
  game().endIfNothingFits();
  const model::Game& g = game();
  // The pieces that fit somewhere stay bright, the others dim.
  const auto fitting = model::FittingSlots(g.grid(), g.shapes(), g.tray());
  for (int s = 0; s < BlockTrayManager::kSlots; ++s) TintSlot(s, fitting[size_t(s)]);
  if (g.ended() == model::EndReason::noSpace && !IsGameOvers) {
    IsGameOvers = true;
    platform::log::error("game over: no piece of the tray fits");
    StartRoutine(LoadGameOver(model::EndReasonText(model::EndReason::noSpace)));
  }
}

void GamePlay::addPlayTimes() { shell::CountAPlay(); }

namespace {

// What the last game over left to follow it; outlives the gameplay screen, since the
// player may leave for the menu.
void (*g_afterGameOver)() = nullptr;

}  // namespace

void GamePlay::PlayVideo() {
  GameOvercount = persistence::Get(keys::Key_GameOverCount) + 1;
  persistence::Set(keys::Key_GameOverCount, GameOvercount);
  g_afterGameOver = GameOvercount == 1 ? &GamePlay::RateUS : &GamePlay::PlayVideosss;
}

void GamePlay::RunAfterGameOver() {
  if (auto next = std::exchange(g_afterGameOver, nullptr)) next();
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
  // The finished game is kept as a replay; the game over card can name it.
  if (hasGame() && object().name() != "GamePlay_help") SaveReplayFile(game());
  endDailyTry();
  if (const std::string row = statsRow(); !row.empty() && hasGame()) {
    if (hooks.countGame) hooks.countGame(row, game().score());
    countPlayTime();
  }
  PlayVideo();

  platform::Text* label = txtGameOverReason.get();
  Object* banner = label ? label->object().parent() : nullptr;
  Object* shield = banner && banner->parent() ? banner->parent()->find("block") : nullptr;
  auto* shieldImage = shield ? shield->get<platform::Image>() : nullptr;
  if (label) label->setText(platform::Tr(reason));
  if (shieldImage) shieldImage->setRaycastTarget(true);
  if (banner) {
    banner->setActive(true);
    platform::tween::Pop(*banner, 1, 0.7f);
  }
  co_await platform::Seconds(2.0f);
  if (Object* b = label ? label->object().parent() : nullptr) platform::tween::Pop(*b, 0, 0.7f);
  co_await platform::Seconds(0.4f);

  auto* stack = shell::GameController::instance;
  if (Object* window = stack ? stack->SpawnUIScreenIfExists("GameOver", true) : nullptr) {
    if (hooks.setScore) hooks.setScore(*window, GamePlayMode(), Score, BestScore);
    window->rect().setLocalScale(0.3f);
    platform::tween::Pop(*window, 1, 0.3f);
  }
  shell::AudioManager::instance().PlayOneShot(SFX_GameOver);
  if (auto* img = shield ? shield->get<platform::Image>() : nullptr) img->setRaycastTarget(false);
}

}  // namespace board
