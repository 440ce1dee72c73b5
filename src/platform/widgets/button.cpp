#include "platform/widgets/button.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/fade_group.h"

namespace platform {

bool Button::canBePressed() const { return interactable_ && isActiveAndEnabled() && FadeGroup::InteractableAt(object()); }

void Button::click() {
  if (!canBePressed()) return;
  // Listeners may add or remove listeners, or destroy the button's screen.
  auto listeners = listeners_;
  for (auto& l : listeners) l();
}

void Button::OnPointerDown(PointerEvent&) {
  if (!canBePressed() || pressScale_ == 1) return;
  pressed_ = true;
  Vec2 s = object().rect().localScale();
  restScaleX_ = s.x;
  restScaleY_ = s.y;
  object().rect().setLocalScale(Vec2{s.x * pressScale_, s.y * pressScale_});
}

void Button::releaseVisual() {
  if (!pressed_) return;
  pressed_ = false;
  Vec2 s = object().rect().localScale();
  // Leave the scale alone if something else (a tween) changed it meanwhile.
  if (std::abs(s.x - restScaleX_ * pressScale_) < 1e-4f && std::abs(s.y - restScaleY_ * pressScale_) < 1e-4f)
    object().rect().setLocalScale(Vec2{restScaleX_, restScaleY_});
}

void Button::OnPointerUp(PointerEvent&) { releaseVisual(); }

void Button::OnPointerClick(PointerEvent&) { click(); }

void Button::OnDisable() { releaseVisual(); }

void Button::load(const Properties& props) {
  interactable_ = props.boolean("interactable", interactable_);
  pressScale_ = props.number("pressScale", pressScale_);
}

std::unique_ptr<Component> Button::clone(const std::function<Object*(Object*)>&) const {
  // Listeners belong to the code that added them; a clone starts without any.
  auto c = std::make_unique<Button>();
  c->interactable_ = interactable_;
  c->pressScale_ = pressScale_;
  return c;
}

}  // namespace platform
