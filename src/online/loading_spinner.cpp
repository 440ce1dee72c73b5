/*
 * Each call stops the running turn and sets the symbol upright first, so repeated calls never
 * stack tweens and every turn starts from zero.
 */
#include "online/loading_spinner.h"

#include "platform/object.h"
#include "platform/tween/tweens.h"

namespace online {

namespace tween = platform::tween;

namespace {
constexpr float kTurnSeconds = 1.0f;
}  // namespace

void ShowLoadingSpinner(platform::Object* symbol, bool shown) {
  if (!symbol) return;
  tween::KillTweensOf(*symbol);
  symbol->rect().setLocalRotation(0);
  symbol->setActive(shown);
  if (shown) tween::Rotate(*symbol, -360, kTurnSeconds).setEase(platform::Ease::Linear).setLoops(-1);
}

}  // namespace online
