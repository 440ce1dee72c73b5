/*
 * Turns a pointer position into a value between two limits and shows that value through the fill
 * and handle. Presses and drags go through followPointer to a 0..1 share, then to set, which
 * clamps, stores, redraws and finally tells the listeners. Changes to a limit or to rounding pass
 * through set as well, so the stored value is refitted at once. One pointer at a time owns the
 * press.
 */
#include "platform/widgets/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"

namespace platform {

namespace {
template <class Fn>
void RunAll(const std::vector<Fn>& listeners, auto&&... args) {
  auto copy = listeners;  // a listener may add or clear listeners
  for (auto& l : copy) l(args...);
}
}  // namespace

float Slider::clampValue(float v) const {
  if (!std::isfinite(v)) v = min_;
  // std::clamp needs its bounds in order, so they are sorted here; a slider may run from a larger
  // minimum to a smaller maximum.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::set(float v, bool notify) {
  v = clampValue(v);
  if (v == value_) {
    // The picture can change though the value doesn't: a value of 5 in 0..10 sits at 0.5, and at
    // 0.25 once the maximum becomes 20.
    updateVisuals();
    return;
  }
  value_ = v;
  updateVisuals();
  if (notify) RunAll(valueListeners_, value_);
}

void Slider::setMinValue(float v) {
  min_ = v;
  set(value_, true);
}

void Slider::setMaxValue(float v) {
  max_ = v;
  set(value_, true);
}

void Slider::setWholeNumbers(bool v) {
  wholeNumbers_ = v;
  set(value_, true);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) { set(Lerp(min_, max_, std::clamp(n, 0.0f, 1.0f)), true); }

bool Slider::canBeDragged() const {
  return interactable_ && isActiveAndEnabled() && FadeGroup::InteractableAt(object());
}

void Slider::setFillRect(Object* o) {
  fill_ = o;
  updateVisuals();
}

void Slider::setHandleRect(Object* o) {
  handle_ = o;
  updateVisuals();
}

void Slider::removeAllListeners() {
  valueListeners_.clear();
  downListeners_.clear();
  upListeners_.clear();
}

void Slider::updateVisuals() {
  float n = normalizedValue();
  if (Object* fill = fill_.get()) {
    Image* image = fill->get<Image>();
    // A filled image keeps its rect and changes its fill amount; otherwise the right anchor moves
    // and stretches the rect.
    if (image && image->type() == ImageType::Filled) {
      image->setFillAmount(n);
    } else {
      RectTransform& r = fill->rect();
      r.setAnchors({0, r.anchorMin().y}, {n, r.anchorMax().y});
    }
  }
  if (Object* handle = handle_.get()) {
    RectTransform& r = handle->rect();
    r.setAnchors({n, r.anchorMin().y}, {n, r.anchorMax().y});
  }
}

// A parent without width can't be measured against, so the handle's parent, the fill's and then
// the slider itself are tried in turn.
Object* Slider::clickArea() const {
  for (Object* part : {handle_.get(), fill_.get()})
    if (part && part->parent() && part->parent()->rect().size().x > 0) return part->parent();
  return &object();
}

void Slider::followPointer(const PointerEvent& e) {
  Object* area = clickArea();
  Rect r = area->rect().localRect();
  if (r.w <= 0) return;
  Vec2 local = area->rect().localToCanvas().inverse().apply(e.canvasPosition);
  // In an area 200 wide starting at x -100, a pointer at -50 gives 0.25. Pointers beyond the area
  // end up at a limit, as setNormalizedValue clamps.
  setNormalizedValue((local.x - r.x) / r.w);
}

void Slider::OnPointerDown(PointerEvent& e) {
  if (pressed_ || !canBeDragged()) return;
  pressed_ = true;
  pressPointer_ = e.pointerId;
  RunAll(downListeners_);
  followPointer(e);
}

void Slider::OnDrag(PointerEvent& e) {
  if (!pressed_ || e.pointerId != pressPointer_ || !canBeDragged()) return;
  followPointer(e);
}

// Doesn't ask canBeDragged, so a slider made non-interactable during a press still reports the
// release.
void Slider::OnPointerUp(PointerEvent& e) {
  if (!pressed_ || e.pointerId != pressPointer_) return;
  pressed_ = false;
  RunAll(upListeners_);
}

void Slider::load(const Properties& props) {
  if (Object* o = props.object("fillRect")) fill_ = o;
  if (Object* o = props.object("handleRect")) handle_ = o;
  min_ = props.number("minValue", min_);
  max_ = props.number("maxValue", max_);
  wholeNumbers_ = props.boolean("wholeNumbers", wholeNumbers_);
  interactable_ = props.boolean("interactable", interactable_);
  // Read after the limits and rounding it is clamped with. Listeners aren't called on load.
  value_ = clampValue(props.number("value", value_));
  updateVisuals();
}

std::unique_ptr<Component> Slider::clone(const std::function<Object*(Object*)>& remap) const {
  auto c = std::make_unique<Slider>();
  c->min_ = min_;
  c->max_ = max_;
  c->value_ = value_;
  c->wholeNumbers_ = wholeNumbers_;
  c->interactable_ = interactable_;
  c->fill_ = fill_ ? remap(fill_.get()) : nullptr;
  c->handle_ = handle_ ? remap(handle_.get()) : nullptr;
  return c;
}

}  // namespace platform
