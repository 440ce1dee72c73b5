/*
 * Runs a window's opening and closing as tweens on its FadeGroup and, by style, on its position or
 * scale. The static calls look the component up on the window and hand over to it; they run on
 * unscaled time, so a paused game does not hold them up.
 */
#include "platform/widgets/window_transition.h"

#include "platform/motion.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/fade_group.h"

namespace platform {

bool WindowTransition::Has(const Object& window) { return window.get<WindowTransition>() != nullptr; }

void WindowTransition::PlayLoad(Object& window) {
  if (auto* t = window.get<WindowTransition>()) t->playLoad();
}

bool WindowTransition::PlayRemoval(Object& window) {
  auto* t = window.get<WindowTransition>();
  if (!t) return false;
  // A handler set with setRemoval replaces the fade entirely, and the window is then not destroyed
  // here.
  if (t->removal_) {
    t->removal_();
    return true;
  }
  t->playRemoval();
  return true;
}

void WindowTransition::playLoad() {
  Object& w = object();
  FadeGroup* group = &w.getOrAdd<FadeGroup>();
  // Hidden at once, so the window does not show at full strength before the fade's first step.
  group->setAlpha(0);
  tween::Fade(*group, 1, seconds_).setEase(Ease::OutQuad).setUnscaled();
  // Reduced motion: the window only fades in.
  if (ReducedMotion()) return;
  if (style_ == Style::SlideUp) {
    Vec2 rest = w.rect().localPosition();
    tween::Move(w, rest, seconds_).setFrom(rest + Vec2{0, -120}).setEase(Ease::OutBack).setUnscaled();
  } else if (style_ == Style::Pop) {
    tween::Scale(w, 1, seconds_).setFrom(Vec2{0.85f, 0.85f}).setEase(Ease::OutBack).setUnscaled();
  }
}

void WindowTransition::playRemoval() {
  // A second removal during the fade must not start another one that destroys the window again.
  if (removing_) return;
  removing_ = true;
  Object& w = object();
  FadeGroup* group = &w.getOrAdd<FadeGroup>();
  group->setInteractable(false);
  // Has to come before the new tweens start, or it would stop the scale tween below as well.
  tween::KillTweensOf(w);
  if (style_ == Style::Pop && !ReducedMotion()) tween::Scale(w, 0.85f, seconds_).setEase(Ease::InBack).setUnscaled();
  tween::Fade(*group, 0, seconds_).setEase(Ease::InQuad).setUnscaled().onComplete([&w] { Object::Destroy(&w); });
}

void WindowTransition::load(const Properties& props) {
  std::string s = props.text("style", "fade");
  style_ = s == "slide-up" ? Style::SlideUp : s == "pop" ? Style::Pop : Style::Fade;
  seconds_ = props.number("seconds", seconds_);
}

std::unique_ptr<Component> WindowTransition::clone(const std::function<Object*(Object*)>&) const {
  auto c = std::make_unique<WindowTransition>();
  c->style_ = style_;
  c->seconds_ = seconds_;
  return c;
}

}  // namespace platform
