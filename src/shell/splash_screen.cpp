/*
 * Animates the title in, then runs one leave sequence guarded by leaving_: a tap locks the
 * screen's controls, fades it out and asks onFinished to open what comes next. A true answer
 * destroys the screen; false, or no callback set, hands over to showAgain(), which brings it back
 * after a second. A tap counts only once Start() has attached the listener.
 */
#include "shell/splash_screen.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/text.h"

namespace shell {

using namespace platform;

std::function<bool()> SplashScreen::onFinished;

void SplashScreen::load(const Properties& props) {
  logo_ = props.object("logo");
  playButton_ = props.object("playButton");
  playLabel_ = props.object("playLabel");
  fadeSeconds_ = props.number("fadeSeconds", fadeSeconds_);
}

void SplashScreen::Start() {
  if (Object* logo = logo_.get()) {
    // Blocks drop in one after another, each with a little overshoot.
    for (size_t i = 0; i < logo->childCount(); ++i) {
      Object& block = *logo->child(i);
      // Read before the move tween displaces the block, because this is where it must land.
      Vec2 rest = block.rect().localPosition();
      block.rect().setLocalScale(0.0f);
      // Block 0 starts at 0.15 s and block 3 at 0.33 s; scale and move share the delay, so each
      // block grows while it drops.
      tween::Scale(block, 1, 0.35f).setEase(Ease::OutBack).setDelay(0.15f + 0.06f * float(i));
      tween::Move(block, rest, 0.35f).setFrom(rest + Vec2{0, 120}).setEase(Ease::OutBack).setDelay(0.15f + 0.06f * float(i));
    }
  }
  if (Object* button = playButton_.get()) {
    tween::Scale(*button, 1.05f, 0.8f).setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo).setDelay(0.8f);
    if (auto* b = button->get<Button>()) b->addListener([this] { play(); });
  }
}

void SplashScreen::play() {
  // A second tap during the fade ends here, without asking the input gate.
  if (leaving_ || !Runtime::current().inputGatePass()) return;
  leaving_ = true;
  Runtime::current().audio().playClip("click");
  if (Object* label = playLabel_.get())
    if (auto* text = label->get<Text>()) text->setText("Loading\u2026");
  // The pulse loops without end, so it has to be stopped explicitly.
  if (Object* button = playButton_.get()) tween::KillTweensOf(*button);
  auto* group = object().get<FadeGroup>();
  if (!group) group = object().add<FadeGroup>();
  group->setInteractable(false);
  tween::Fade(*group, 0, fadeSeconds_).setEase(Ease::InQuad).onComplete([this] {
    object().setActive(false);
    // Calling an empty std::function throws, so it is tested first.
    if (onFinished && onFinished()) {
      Object::Destroy(&object());
      return;
    }
    log::info("splash: nothing to open yet, showing the splash again");
    showAgain();
  });
}

void SplashScreen::showAgain() {
  // The component is inactive with its object, so the timer runs on the screen's parent.
  tween::DelayedCall(1.0f, [this] {
    object().setActive(true);
    leaving_ = false;
    if (Object* label = playLabel_.get())
      if (auto* text = label->get<Text>()) text->setText("Play");
    if (auto* group = object().get<FadeGroup>()) {
      group->setInteractable(true);
      tween::Fade(*group, 1, fadeSeconds_);
    }
  }, &object());
}

}  // namespace shell
