/*
 * Moves a content rect inside a viewport in answer to drags, the mouse wheel, a glide and a
 * spring. Each source works out a displacement in the viewport's local space, offsetFor says how
 * far that would leave an end uncovered, and moveContent turns the result into the content
 * parent's space, writes the anchored position and tells the listeners. Drag events place the
 * content while a pointer holds it; Update then samples its speed, and after release spends that
 * speed as a glide or spring. The drag flag, velocity_ and previousContent_ link the two, so
 * previousContent_ must be refreshed whenever the content is swapped.
 */
#include "platform/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"

namespace platform {

namespace {

float& axisOf(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float axisOf(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Critically damped spring towards `target` (the well-known smooth-damp form): eases
// in without overshooting, carrying the speed it had on arrival.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  // The floor keeps omega finite when the elasticity is 0; the spring then lands almost at once.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Both sides compare directions: moving up, a result above the target has gone too far; moving
  // down, one that is not above it has. The speed is dropped too, or the next frame would carry on
  // past the target.
  if ((target - current > 0) == (result > target)) {  // would overshoot
    result = target;
    speed = 0;
  }
  return result;
}

// How far the content follows a pull past its end: less and less the further it goes,
// never more than one view size.
float RubberBand(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // With a view of 400, a pull of 400 past the end shows as about 142: 1 - 1 / 1.55 is 0.355 of
  // the view. The sign of the pull is put back afterwards.
  float pulled = (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize;
  return overStretch < 0 ? -pulled : pulled;
}

float FrameSeconds(float fallback) {
  Runtime* rt = Runtime::currentOrNull();
  return rt ? rt->clock().unscaledDeltaTime : fallback;
}

// Empty text keeps the fallback, but an unknown word gives Elastic whatever the fallback was.
ScrollMovement ParseMovement(const std::string& text, ScrollMovement fallback) {
  if (text.empty()) return fallback;
  if (text == "elastic" || text == "Elastic") return ScrollMovement::Elastic;
  if (text == "clamped" || text == "Clamped") return ScrollMovement::Clamped;
  if (text == "unrestricted" || text == "Unrestricted") return ScrollMovement::Unrestricted;
  log::error("ScrollView: unknown movementType \"{}\", using elastic", text);
  return ScrollMovement::Elastic;
}

}  // namespace

// Restarting previousContent_ here keeps Update from reading the distance between the old and new
// contents' positions as finger speed.
void ScrollView::setContent(Object* content) {
  content_ = content;
  if (content) previousContent_ = content->rect().anchoredPosition();
}

void ScrollView::setViewport(Object* viewport) { viewport_ = viewport; }

Object* ScrollView::viewport() const {
  Object* v = viewport_.get();
  return v ? v : &object();
}

Vec2 ScrollView::pointerInViewport(Vec2 canvasPoint) const {
  return viewport()->rect().localToCanvas().inverse().apply(canvasPoint);
}

// v is a displacement, not a point, hence applyVector. When the content sits directly under the
// viewport both spaces are the same and the trip through the canvas is skipped.
Vec2 ScrollView::viewportToContentParent(Vec2 v) const {
  Object* content = content_.get();
  Object* parent = content ? content->parent() : nullptr;
  Object* view = viewport();
  if (!parent || parent == view) return v;
  Vec2 canvas = view->rect().localToCanvas().applyVector(v);
  return parent->rect().localToCanvas().inverse().applyVector(canvas);
}

Vec2 ScrollView::contentParentToViewport(Vec2 v) const {
  Object* content = content_.get();
  Object* parent = content ? content->parent() : nullptr;
  Object* view = viewport();
  if (!parent || parent == view) return v;
  Vec2 canvas = parent->rect().localToCanvas().applyVector(v);
  return view->rect().localToCanvas().inverse().applyVector(canvas);
}

ScrollView::Bounds ScrollView::viewBounds() const {
  Rect r = viewport()->rect().localRect();
  return {r.min(), r.max()};
}

// Without content this gives the view itself, so nothing appears to stick out or fall short.
ScrollView::Bounds ScrollView::contentBounds() const {
  Object* content = content_.get();
  if (!content) return viewBounds();
  Rect r = content->rect().localRect();
  Affine toView = viewport()->rect().localToCanvas().inverse() * content->rect().localToCanvas();
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
  // All four corners are mapped and boxed because a rotated or flipped content may have its
  // extremes at any of them.
  Bounds b{toView.apply(corners[0]), toView.apply(corners[0])};
  for (const Vec2& c : corners) {
    Vec2 p = toView.apply(c);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  Vec2 view = viewBounds().size(), pivot = content->rect().pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = axisOf(view, axis) - axisOf(b.size(), axis);
    if (excess > 0) {
      // For a view 400 high and a content 100 high with pivot y 1, the 300 spare units all go
      // below, so the content's top edge is what lines up with the view's top.
      axisOf(b.min, axis) -= excess * axisOf(pivot, axis);
      axisOf(b.max, axis) += excess * (1 - axisOf(pivot, axis));
    }
  }
  return b;
}

// With a view of 0..400 and content at -100..900, a delta of 150 would put the low edge at 50, so
// the answer is -50. The content's bounds are at least as large as the view, so only one end can
// show a gap at a time. A switched-off axis gives 0.
Vec2 ScrollView::offsetFor(Vec2 delta) const {
  Vec2 offset;
  if (movement_ == ScrollMovement::Unrestricted || !content_) return offset;
  Bounds view = viewBounds(), content = contentBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal_ : vertical_)) continue;
    float lo = axisOf(content.min, axis) + axisOf(delta, axis);
    float hi = axisOf(content.max, axis) + axisOf(delta, axis);
    if (lo > axisOf(view.min, axis)) axisOf(offset, axis) = axisOf(view.min, axis) - lo;
    else if (hi < axisOf(view.max, axis)) axisOf(offset, axis) = axisOf(view.max, axis) - hi;
  }
  return offset;
}

void ScrollView::moveContent(Vec2 viewportDelta) {
  Object* content = content_.get();
  if (!content) return;
  Vec2 d = viewportToContentParent(viewportDelta);
  // Steps too small to see are dropped, so listeners aren't called for rounding noise.
  if (std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f) return;
  content->rect().setAnchoredPosition(content->rect().anchoredPosition() + d);
  notify();
}

void ScrollView::notify() {
  if (listeners_.empty()) return;
  Vec2 p = normalizedPosition();
  auto listeners = listeners_;  // a listener may add or clear listeners
  for (auto& l : listeners) l(p);
}

// With 1000 units of content in a view of 400, 600 are hidden; if 150 of them lie before the
// view's low edge the result is 0.25. The result isn't clamped, so an elastic pull can take it
// outside 0..1.
Vec2 ScrollView::normalizedPosition() const {
  Vec2 n;
  if (!content_) return n;
  Bounds view = viewBounds(), content = contentBounds();
  for (int axis = 0; axis < 2; ++axis) {
    float hidden = axisOf(content.size(), axis) - axisOf(view.size(), axis);
    float fromStart = axisOf(view.min, axis) - axisOf(content.min, axis);
    if (hidden > 0.001f) axisOf(n, axis) = fromStart / hidden;
    else axisOf(n, axis) = fromStart > 0.001f ? 1.0f : 0.0f;
  }
  return n;
}

// The inverse of normalizedPosition: with 600 hidden and a value of 0.25, the content's low edge
// goes 150 below the view's.
void ScrollView::setNormalizedAxis(int axis, float value) {
  if (!content_) return;
  Bounds view = viewBounds(), content = contentBounds();
  float hidden = axisOf(content.size(), axis) - axisOf(view.size(), axis);
  float wantedMin = axisOf(view.min, axis) - value * hidden;
  Vec2 delta;
  axisOf(delta, axis) = wantedMin - axisOf(content.min, axis);
  moveContent(delta);
}

// Each axis is a move of its own, so listeners may be called twice, the first time with the old y.
void ScrollView::setNormalizedPosition(Vec2 p) {
  setNormalizedAxis(0, p.x);
  setNormalizedAxis(1, p.y);
}
void ScrollView::setHorizontalNormalizedPosition(float x) { setNormalizedAxis(0, x); }
void ScrollView::setVerticalNormalizedPosition(float y) { setNormalizedAxis(1, y); }

void ScrollView::scrollWheel(Vec2 steps) {
  if (!isActiveAndEnabled() || !content_) return;
  // A single-axis list takes either wheel direction, whichever turned more.
  if (vertical_ && !horizontal_) steps = {0, std::fabs(steps.x) > std::fabs(steps.y) ? steps.x : steps.y};
  if (horizontal_ && !vertical_) steps = {std::fabs(steps.y) > std::fabs(steps.x) ? steps.y : steps.x, 0};
  // Showing what is above or to the right moves the content down or left.
  Vec2 delta{horizontal_ ? -steps.x * scrollSensitivity_ : 0, vertical_ ? -steps.y * scrollSensitivity_ : 0};
  // The correction applies to elastic lists too, so the wheel stops at an end instead of
  // stretching past it. With 20 units left, a step of -60 gets +40 back and moves -20.
  if (movement_ != ScrollMovement::Unrestricted) delta += offsetFor(delta);
  moveContent(delta);
}

void ScrollView::OnPointerDown(PointerEvent& e) {
  // A touch catches a gliding list.
  if (isActiveAndEnabled()) stopMovement();
}

// The first pointer to start a drag owns it until it ends. Pointer and content positions are both
// kept, so OnDrag can measure from the start and errors don't build up.
void ScrollView::OnBeginDrag(PointerEvent& e) {
  if (!isActiveAndEnabled() || !content_ || dragging_) return;
  dragging_ = true;
  dragPointer_ = e.pointerId;
  dragStartPointer_ = pointerInViewport(e.canvasPosition);
  dragStartContent_ = content_->rect().anchoredPosition();
}

void ScrollView::OnDrag(PointerEvent& e) {
  if (!dragging_ || e.pointerId != dragPointer_ || !isActiveAndEnabled() || !content_) return;
  Vec2 moved = pointerInViewport(e.canvasPosition) - dragStartPointer_;
  if (!horizontal_) moved.x = 0;
  if (!vertical_) moved.y = 0;

  // `moved` is where the drag wants the content, measured from where the drag began;
  // turn it into a step from where the content is now.
  Vec2 now = contentParentToViewport(content_->rect().anchoredPosition() - dragStartContent_);
  Vec2 step = moved - now;
  Vec2 offset = offsetFor(step);
  step += offset;
  // At this point the step ends exactly at the edge. Subtracting the damped pull lets part of it
  // through: an offset of -100 in a view of 400 leaves the content about 48 past the end.
  if (movement_ == ScrollMovement::Elastic) {
    Vec2 view = viewBounds().size();
    // Past an end the content follows the finger only part of the way.
    for (int axis = 0; axis < 2; ++axis)
      if (axisOf(offset, axis) != 0) axisOf(step, axis) -= RubberBand(axisOf(offset, axis), axisOf(view, axis));
  }
  moveContent(step);
}

// Another finger lifting doesn't end the drag. velocity_ is left as it is, for Update to glide on.
void ScrollView::OnEndDrag(PointerEvent& e) {
  if (e.pointerId == dragPointer_) dragging_ = false;
}

void ScrollView::Update(float dt) {
  Object* content = content_.get();
  if (!content) return;
  dt = FrameSeconds(dt);
  // The speed below is a division by dt, so a frame without time must stop here.
  if (dt <= 0) return;

  Vec2 offset = offsetFor({});
  if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
    Vec2 step;
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = axisOf(velocity_, axis);
      if (movement_ == ScrollMovement::Elastic && axisOf(offset, axis) != 0) {
        // The spring runs from 0 to the offset, so its result is this frame's step. It shares
        // velocity_ with the glide, which makes a list that runs past its end slow down and return
        // smoothly.
        axisOf(step, axis) = SmoothDamp(0, axisOf(offset, axis), speed, elasticity_, dt);
        if (std::fabs(speed) < 1) speed = 0;
      } else if (inertia_) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 is about 367 after half a second and 135 after one.
        speed *= std::pow(decelerationRate_, dt);
        if (std::fabs(speed) < 1) speed = 0;
        axisOf(step, axis) = speed * dt;
      } else {
        speed = 0;
      }
    }
    // A clamped glide is cut short at the edge within the same frame, so no gap is ever drawn by
    // it.
    if (movement_ == ScrollMovement::Clamped) step += offsetFor(step);
    moveContent(step);
  }

  if (dragging_ && inertia_) {
    // Track the finger's speed, smoothed over a few frames, for the glide after release.
    Vec2 moved = contentParentToViewport(content->rect().anchoredPosition() - previousContent_);
    // A frame of 0.1 s or longer takes the new speed outright; shorter ones blend it in. A finger
    // held still before release therefore lets the speed fade, and the list doesn't fly off.
    velocity_ = Lerp(velocity_, moved / dt, std::min(1.0f, dt * 10));
  }
  // Must come after the sampling above, and runs without a drag too, so the first sample of a drag
  // covers a single frame.
  previousContent_ = content->rect().anchoredPosition();
}

// A drag flag left set would make OnBeginDrag refuse new drags and keep Update from springing
// back.
void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollView::load(const Properties& props) {
  if (Object* c = props.object("content")) content_ = c;
  if (Object* v = props.object("viewport")) viewport_ = v;
  horizontal_ = props.boolean("horizontal", horizontal_);
  vertical_ = props.boolean("vertical", vertical_);
  movement_ = ParseMovement(props.text("movementType"), movement_);
  elasticity_ = props.number("elasticity", elasticity_);
  if (elasticity_ < 0) {
    log::error("ScrollView: elasticity {} is negative, using 0.1", elasticity_);
    elasticity_ = 0.1f;
  }
  inertia_ = props.boolean("inertia", inertia_);
  decelerationRate_ = props.number("decelerationRate", decelerationRate_);
  // Above 1 the glide would speed up, and a negative base makes std::pow return NaN for a
  // fractional dt.
  if (decelerationRate_ < 0 || decelerationRate_ > 1) {
    log::error("ScrollView: decelerationRate {} is outside 0..1, using 0.135", decelerationRate_);
    decelerationRate_ = 0.135f;
  }
  scrollSensitivity_ = props.number("scrollSensitivity", scrollSensitivity_);
  if (content_) previousContent_ = content_->rect().anchoredPosition();
}

// The remap function supplies the copy's own content and viewport. Listeners, speed and any drag
// in progress stay behind.
std::unique_ptr<Component> ScrollView::clone(const std::function<Object*(Object*)>& remap) const {
  auto c = std::make_unique<ScrollView>();
  c->content_ = content_ ? remap(content_.get()) : nullptr;
  c->viewport_ = viewport_ ? remap(viewport_.get()) : nullptr;
  c->horizontal_ = horizontal_;
  c->vertical_ = vertical_;
  c->movement_ = movement_;
  c->elasticity_ = elasticity_;
  c->inertia_ = inertia_;
  c->decelerationRate_ = decelerationRate_;
  c->scrollSensitivity_ = scrollSensitivity_;
  if (c->content_) c->previousContent_ = c->content_->rect().anchoredPosition();
  return c;
}

}  // namespace platform
