/*
 * Keeps track of the current tip and ties it to the menu through two hooks: modeUnlockedTip lets
 * the back key find and close it, and closeParentObject takes over its close button. Awake()
 * claims the static instance and OnDestroy() gives it up; the hook lambdas read that pointer
 * instead of capturing a tip that may be gone. load() must run first, since Awake() uses the
 * button reference it fills.
 */
#include "shell/turn_script.h"

#include "platform/object.h"
#include "platform/properties.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"

namespace shell {

using namespace platform;

TurnScript* TurnScript::instance = nullptr;

void TurnScript::load(const Properties& props) {
  btn_tryNow = props.object("btn_tryNow");
  btnClose_ = props.object("btn_close");
  card_ = props.object("card");
}

void TurnScript::Awake() {
  if (instance && instance != this) Object::Destroy(&instance->object());
  instance = this;
  // The back key closes the tip: hidden at once, gone 0.2 s later.
  GameController::hooks.modeUnlockedTip = {
      [] { return instance != nullptr; },
      [] { return instance && instance->object().activeInHierarchy(); },
      [] {
        if (!instance) return;
        instance->object().setActive(false);
        Object::Destroy(&instance->object(), 0.2f);
      }};
  if (Object* close = btnClose_.get())
    if (auto* b = close->get<Button>()) b->addListener([this] { closeWindow(); });
}

void TurnScript::OnEnable() {
  // Each time the tip shows, its card pops in.
  if (Object* card = card_.get()) {
    // Reopening within 0.3 s would otherwise leave two tweens driving the same scale.
    tween::KillTweensOf(*card);
    tween::Scale(*card, 1.0f, 0.3f).setFrom(Vec2{0.6f, 0.6f}).setEase(Ease::OutBack).setUnscaled();
  }
}

void TurnScript::OnDestroy() {
  // A replaced tip no longer owns instance, so it must leave its successor's pointer and hooks
  // alone.
  if (instance != this) return;
  instance = nullptr;
  GameController::hooks.modeUnlockedTip = {};
}

Button* TurnScript::tryNowButton() const {
  Object* o = btn_tryNow.get();
  return o ? o->get<Button>() : nullptr;
}

void TurnScript::bindTryNow(std::function<void()> play) {
  Button* b = tryNowButton();
  if (!b) return;
  b->removeAllListeners();
  b->addListener(std::move(play));
}

Text* TurnScript::tipText() const {
  Object* label = object().findDeep("txt_tip");
  return label ? label->get<Text>() : nullptr;
}

void TurnScript::closeWindow() {
  // With the hook set, neither the click sound nor the hiding below runs.
  if (GameController::hooks.closeParentObject) {
    GameController::hooks.closeParentObject();
    return;
  }
  AudioManager::instance().PlayButtonClick();
  object().setActive(false);
}

}  // namespace shell
