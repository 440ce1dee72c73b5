// Timer mode as shown: the time bar follows the game's bar frame by frame, warns when it
// runs low and ends the game when empty. The drain stops while the game is paused, a
// panel lies over it or the window is in the back.

#include <algorithm>

#include "board/game_play.h"
#include "platform/motion.h"
#include "platform/object.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/fade_group.h"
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

namespace {
// Ends the clock's shake or pulse and puts it back as it was.
void StopClockWarning(Object& clock) {
  platform::tween::KillTweensOf(clock);
  clock.rect().setLocalRotation(0);
  if (auto* group = clock.get<platform::FadeGroup>()) group->setAlpha(1);
}
}  // namespace

void GamePlay::BarProgress(float progress) {
  if (IsGameOvers) return;
  if (progress >= 0 && progress <= 80 && !ifShakeClock) {
    ifShakeClock = true;
    shell::AudioManager::instance().PlayOneShot(SFX_timerTip);
    if (Object* clock = clockBG.get()) {
      // Reduced motion: the clock pulses instead of shaking.
      if (platform::ReducedMotion())
        platform::tween::Fade(clock->getOrAdd<platform::FadeGroup>(), 0.35f, 0.5f).setEase(platform::Ease::InOutSine).setLoops(-1, platform::LoopType::Yoyo);
      else
        platform::tween::ShakeRotation(*clock, 1.0f, 50, 10, 90).setLoops(-1);
    }
  } else if (progress > 80 && ifShakeClock) {
    // Lines gave the bar its time back: the warning stops.
    ifShakeClock = false;
    if (Object* clock = clockBG.get()) {
      StopClockWarning(*clock);
    }
  }
  if (Object* bar = Timer.get()) bar->rect().setSizeDelta({progress, bar->rect().sizeDelta().y});
}

void GamePlay::OnBarCompelete() {
  if (hooks.gameOverShowing && hooks.gameOverShowing()) return;
  // A game that already ended (nothing fitted while the bar still ran) ends only once.
  if (IsGameOvers) return;
  if (Object* clock = clockBG.get()) StopClockWarning(*clock);
  ifShakeClock = false;
  StartRoutine(LoadGameOver(model::EndReasonText(model::EndReason::time)));
}

void GamePlay::TogglePauseGame(bool paused) { isGamePaused = paused; }

}  // namespace board
