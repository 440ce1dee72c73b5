// Timer mode as shown: the time bar follows the game's bar frame by frame, warns when it
// runs low and ends the game when empty; board/time_bar_view.h draws it. The drain stops
// while the game is paused, a panel lies over it or the window is in the back.

#include <algorithm>

#include "board/game_play.h"
#include "board/time_bar_view.h"
#include "platform/object.h"
#include "shell/audio_manager.h"

namespace board {

using platform::Object;

void GamePlay::SetTimer(int t) {
  if (GamePlayMode() != shell::GameMode::timer) return;
  // Only a game that has not begun takes a different bar (a restart's full bar): time
  // comes from cleared lines and nothing else.
  if (t != 0) game().setStartingBar(game().bar().shownSeconds() + t);
  showTimeBar();
}

void GamePlay::RestartTimer(int v) {
  if (GamePlayMode() != shell::GameMode::timer) return;
  game().setStartingBar(v);
  showTimeBar();
}

TimeBarView* GamePlay::timeBarView() const {
  Object* bar = Timer.get();
  return bar && bar->parent() ? bar->parent()->get<TimeBarView>() : nullptr;
}

void GamePlay::BarProgress(float progress) {
  if (IsGameOvers) return;
  if (progress >= 0 && progress <= 80 && !ifShakeClock) {
    ifShakeClock = true;
    shell::AudioManager::instance().PlayOneShot(SFX_timerTip);
    if (TimeBarView* view = timeBarView()) view->startWarning();
  } else if (progress > 80 && ifShakeClock) {
    // Lines gave the bar its time back: the warning stops.
    ifShakeClock = false;
    if (TimeBarView* view = timeBarView()) view->stopWarning();
  }
  if (Object* bar = Timer.get()) bar->rect().setSizeDelta({progress, bar->rect().sizeDelta().y});
  if (TimeBarView* view = timeBarView()) view->show(progress, TimerValue);
}

void GamePlay::OnBarCompelete() {
  if (hooks.gameOverShowing && hooks.gameOverShowing()) return;
  // A game that already ended (nothing fitted while the bar still ran) ends only once.
  if (IsGameOvers) return;
  if (TimeBarView* view = timeBarView()) view->stopWarning();
  ifShakeClock = false;
  StartRoutine(LoadGameOver(model::EndReasonText(model::EndReason::time)));
}

void GamePlay::TogglePauseGame(bool paused) { isGamePaused = paused; }

}  // namespace board
