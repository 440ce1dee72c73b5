/*
 * Keeps the knob's position and the track's tint in step with one on/off state. setIsOn starts a
 * slide that Update carries forward frame by frame, while snap goes straight to its end. A drag
 * takes the knob over from the slide, and letting go hands it back: either setIsOn flips the state
 * or startSlide returns the knob. Without a knob there is nothing to drag, but the track still
 * changes its tint.
 */
#include "platform/widgets/toggle_switch.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/ease.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"

namespace platform {

namespace {
float FrameSeconds(float fallback) {
  Runtime* rt = Runtime::currentOrNull();
  return rt ? rt->clock().unscaledDeltaTime : fallback;
}
}  // namespace

bool ToggleSwitch::canBeToggled() const {
  return interactable_ && isActiveAndEnabled() && FadeGroup::InteractableAt(object());
}

Image* ToggleSwitch::track() const { return object().get<Image>(); }

float ToggleSwitch::knobX() const {
  Object* k = knob_.get();
  return k ? k->rect().localPosition().x : targetX();
}

void ToggleSwitch::setKnobX(float x) {
  if (Object* k = knob_.get()) k->rect().setLocalPosition({x, k->rect().localPosition().y});
}

float ToggleSwitch::pointerX(Vec2 canvasPoint) const {
  Object* k = knob_.get();
  // The knob's parent space is the one its local position is given in, so pointer travel can be
  // added to the knob's x without further scaling.
  Object* space = k && k->parent() ? k->parent() : &object();
  return space->rect().localToCanvas().inverse().apply(canvasPoint).x;
}

void ToggleSwitch::setKnob(Object* knob) {
  knob_ = knob;
  snap();
}

void ToggleSwitch::setKnobRange(float offX, float onX) {
  offX_ = offX;
  onX_ = onX;
  snap();
}

void ToggleSwitch::setColors(Color on, Color off) {
  onColor_ = on;
  offColor_ = off;
  snap();
}

void ToggleSwitch::snap() {
  sliding_ = false;
  setKnobX(targetX());
  if (Image* t = track()) t->setColor(targetColor());
}

void ToggleSwitch::startSlide() {
  Object* self = &object();
  // A slide time of 0 must not get past here, since Update divides by it.
  if (!self->activeInHierarchy() || slideSeconds_ <= 0) {
    snap();
    return;
  }
  sliding_ = true;
  slideTime_ = 0;
  // Starts from where the knob and tint are now, so a flip in mid-slide turns round without a
  // jump.
  fromX_ = knobX();
  Image* t = track();
  fromColor_ = t ? t->color() : targetColor();
}

void ToggleSwitch::setIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  startSlide();
  if (notify) {
    auto listeners = listeners_;  // a listener may add or clear listeners
    for (auto& l : listeners) l(isOn_);
  }
}

void ToggleSwitch::Update(float dt) {
  if (!sliding_) return;
  slideTime_ += FrameSeconds(dt);
  // Capped at 1 so a long frame still lands on the target: 0.2 s into a 0.15 s slide gives 1, not
  // 1.33.
  float t = std::min(1.0f, slideTime_ / slideSeconds_);
  float eased = ApplyEase(Ease::OutQuad, t);
  setKnobX(Lerp(fromX_, targetX(), eased));
  if (Image* img = track()) img->setColor(Lerp(fromColor_, targetColor(), eased));
  if (t >= 1) sliding_ = false;
}

void ToggleSwitch::OnPointerClick(PointerEvent& e) {
  if (canBeToggled()) toggle();
}

void ToggleSwitch::OnBeginDrag(PointerEvent& e) {
  if (dragging_ || !knob_ || !canBeToggled()) return;
  dragging_ = true;
  dragPointer_ = e.pointerId;
  // Otherwise Update would go on pulling the knob towards its target during the drag.
  sliding_ = false;
  dragStartKnob_ = knobX();
  dragStartPointer_ = pointerX(e.canvasPosition);
}

void ToggleSwitch::OnDrag(PointerEvent& e) {
  if (!dragging_ || e.pointerId != dragPointer_) return;
  // The off end may lie to the right of the on end, and clamp needs its bounds in order. The knob
  // keeps its distance from the pointer: grabbed at -25 while at -30, it stands at 0 when the
  // pointer reaches 5.
  float lo = std::min(offX_, onX_), hi = std::max(offX_, onX_);
  float x = std::clamp(dragStartKnob_ + pointerX(e.canvasPosition) - dragStartPointer_, lo, hi);
  setKnobX(x);
  // The track colour follows the knob, so the switch shows which way it will go.
  if (Image* t = track()) {
    float along = onX_ == offX_ ? 0 : (x - offX_) / (onX_ - offX_);
    t->setColor(Lerp(offColor_, onColor_, along));
  }
}

void ToggleSwitch::OnEndDrag(PointerEvent& e) {
  if (!dragging_ || e.pointerId != dragPointer_) return;
  dragging_ = false;
  float along = onX_ == offX_ ? (isOn_ ? 1.0f : 0.0f) : (knobX() - offX_) / (onX_ - offX_);
  // With ends at -30 and 30, a knob let go at 15 is 0.75 along and means on; exactly 0.5 means
  // off.
  bool wantOn = along > 0.5f;
  if (wantOn != isOn_ && canBeToggled()) setIsOn(wantOn, true);
  else startSlide();  // back to where it was
}

void ToggleSwitch::load(const Properties& props) {
  if (Object* k = props.object("knob")) knob_ = k;
  // Set directly, not through setIsOn, so loading neither slides nor calls listeners.
  isOn_ = props.boolean("isOn", isOn_);
  interactable_ = props.boolean("interactable", interactable_);
  offX_ = props.number("knobOffX", offX_);
  onX_ = props.number("knobOnX", onX_);
  onColor_ = props.color("onColor", onColor_);
  offColor_ = props.color("offColor", offColor_);
  setSlideSeconds(props.number("slideSeconds", slideSeconds_));
  snap();
}

std::unique_ptr<Component> ToggleSwitch::clone(const std::function<Object*(Object*)>& remap) const {
  // Listeners belong to the code that added them; a clone starts without any.
  auto c = std::make_unique<ToggleSwitch>();
  c->isOn_ = isOn_;
  c->interactable_ = interactable_;
  c->knob_ = knob_ ? remap(knob_.get()) : nullptr;
  c->offX_ = offX_;
  c->onX_ = onX_;
  c->onColor_ = onColor_;
  c->offColor_ = offColor_;
  c->slideSeconds_ = slideSeconds_;
  return c;
}

}  // namespace platform
