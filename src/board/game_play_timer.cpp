// Timer mode: the time bar drains with the tweening library's default ease, gains time
// with every cleared row or column, warns when it runs low and ends the game when empty.

#include <algorithm>

#include "board/game_play.h"
#include "platform/game/audio_manager.h"
#include "platform/object.h"
#include "platform/tween/tweens.h"

namespace board {

using platform::Object;

void GamePlay::SetTimer(int t) {
  if (GamePlayMode() != shell::GameMode::timer) return;
  platform::tween::KillTweensOf(object());
  TimerValue = std::clamp(TimerValue + t, 0, TotalTimerValue);
  Object* bar = Timer.get();
  float width = kFullBar * float(TimerValue) / float(TotalTimerValue);
  if (bar) bar->rect().setSizeDelta({width, bar->rect().sizeDelta().y});
  platform::tween::Value(width, 0, float(TimerValue), [this](float w) { BarProgress(w); }, &object())
      .onComplete([this] { OnBarCompelete(); });
}

void GamePlay::RestartTimer(int v) {
  platform::tween::KillTweensOf(object());
  TimerValue = v;
  SetTimer(0);
}

void GamePlay::BarProgress(float progress) {
  if (IsGameOvers || (hooks.settingsPanelExists && hooks.settingsPanelExists())) return;
  if (progress >= 0 && progress <= 80 && !ifShakeClock) {
    ifShakeClock = true;
    platform::AudioManager::instance().PlayOneShot(SFX_timerTip);
    if (Object* clock = clockBG.get())
      platform::tween::ShakeRotation(*clock, 1.0f, 50, 10, 90).setLoops(-1);
  }
  if (Object* bar = Timer.get()) bar->rect().setSizeDelta({progress, bar->rect().sizeDelta().y});
  TimerValue = int(float(TotalTimerValue) * progress / kFullBar);
}

void GamePlay::OnBarCompelete() {
  if (hooks.gameOverShowing && hooks.gameOverShowing()) return;
  // A game that already ended (nothing fitted while the bar still ran) ends only once.
  if (IsGameOvers) return;
  if (Object* clock = clockBG.get()) {
    platform::tween::KillTweensOf(*clock);
    clock->rect().setLocalRotation(0);
  }
  ifShakeClock = false;
  StartRoutine(LoadGameOver("Time bar was over!"));
}

void GamePlay::TogglePauseGame(bool paused) {
  isGamePaused = paused;
  if (GamePlayMode() != shell::GameMode::timer) return;
  if (paused) platform::tween::PauseTweensOf(object());
  else platform::tween::PlayTweensOf(object());
}

}  // namespace board
