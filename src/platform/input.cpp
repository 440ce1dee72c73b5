/*
 * Turns the queued input of a frame into calls on scene components. beginFrame first publishes the
 * back key and the other keys, then drains the queue in order through route, which sends text to
 * the focused component and hit-tests everything else. A press records its handlers in a Pointer
 * that later moves and the release find by id, so a gesture stays with the components it began on
 * even when the pointer leaves them. Those handlers are held weakly and fetched again before use,
 * since a callback may destroy objects.
 */
#include "platform/input.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/screen.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/mask.h"

namespace platform {

namespace {

// Front-most first: later siblings and children are in front of earlier ones.
Object* HitRecursive(Object& o, Vec2 p) {
  if (!o.activeInHierarchy() || o.destroyRequested()) return nullptr;
  if (auto* group = o.get<FadeGroup>(); group && group->isActiveAndEnabled() && !group->blocksTouches())
    return nullptr;
  // A mask cuts touches off its whole subtree outside its rect. Without one, a child can be hit
  // beyond its parent's bounds, because the parent's rect is tested only for the parent itself.
  if (o.get<Mask>() && !o.rect().containsCanvasPoint(p)) return nullptr;
  for (size_t i = o.childCount(); i-- > 0;)
    if (Object* hit = HitRecursive(*o.child(i), p)) return hit;
  // The first component that accepts touches settles this object: a point outside the rect gives
  // null, and the caller goes on to the sibling behind.
  for (auto& c : o.components())
    if (auto* t = dynamic_cast<TouchTarget*>(c.get()); t && t->acceptsTouches())
      return o.rect().containsCanvasPoint(p) ? &o : nullptr;
  return nullptr;
}

template <class Handler>
Component* FindHandler(Object* from) {
  // An object's own components come before its parent's, so a press on a label inside a button
  // reaches the button when the label has no such handler.
  for (Object* o = from; o; o = o->parent())
    for (auto& c : o->components())
      if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}

}  // namespace

Object* Input::HitTest(Object& root, Vec2 canvasPoint) { return HitRecursive(root, canvasPoint); }

bool Input::keyDown(char letter) const {
  return std::find(keysDown_.begin(), keysDown_.end(), letter) != keysDown_.end();
}

bool Input::keyDown(Key key) const {
  return std::find(namedDown_.begin(), namedDown_.end(), key) != namedDown_.end();
}

Input::Pointer* Input::find(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

std::vector<bool> Input::takeFocusChanges() {
  std::vector<bool> focus;
  focus.swap(focusEvents_);
  return focus;
}

void Input::claimBackKey(Component* owner, std::function<void()> onBack) {
  backClaim_ = owner;
  onClaimedBack_ = std::move(onBack);
}

void Input::releaseBackKey(const Component* owner) {
  if (backClaim_.get() != owner) return;
  backClaim_.reset();
  onClaimedBack_ = nullptr;
}

void Input::beginFrame(Object& root, const ScreenMetrics& screen) {
  backDown_ = backPending_;
  backPending_ = false;
  // backDown_ is cleared before the callback runs, so backKeyDown() stays false for the whole
  // frame.
  if (backDown_ && backClaim_ && onClaimedBack_) {
    backDown_ = false;
    auto onBack = onClaimedBack_;  // it may release the claim
    onBack();
  }
  keysDown_.swap(keysPending_);
  keysPending_.clear();
  namedDown_.swap(namedPending_);
  namedPending_.clear();
  while (!queue_.empty()) {
    Queued q = queue_.front();
    queue_.pop_front();
    route(q, root, screen);
  }
}

void Input::setTextFocus(Component* handler) {
  if (handler && !dynamic_cast<TextInputHandler*>(handler)) handler = nullptr;
  Component* previous = textFocus();
  if (previous == handler) return;
  // The new holder is stored before the old one is told, so OnTextFocusLost already sees the new
  // state.
  textFocus_ = handler;
  if (auto* h = dynamic_cast<TextInputHandler*>(previous)) h->OnTextFocusLost();
}

void Input::deliverText(const Queued& q) {
  Component* focus = textFocus();
  if (!focus || !focus->isActiveAndEnabled()) return;
  auto* handler = dynamic_cast<TextInputHandler*>(focus);
  if (q.kind == Kind::Text) handler->OnTextInput(q.text);
  else handler->OnEditKey(q.key);
}

void Input::route(const Queued& q, Object& root, const ScreenMetrics& screen) {
  if (q.kind == Kind::Text || q.kind == Kind::Edit) {
    deliverText(q);
    return;
  }
  Vec2 canvas = screen.screenToCanvas(q.pixel);
  Object* hit = HitTest(root, canvas);

  if (q.kind == Kind::Wheel) {
    if (Component* c = FindHandler<ScrollHandler>(hit)) {
      PointerEvent e;
      e.screenPosition = q.pixel;
      e.canvasPosition = e.pressCanvasPosition = canvas;
      e.hitObject = hit;
      dynamic_cast<ScrollHandler*>(c)->OnScroll(e, q.steps);
    }
    return;
  }

  if (q.kind == Kind::Down) {
    if (find(q.pointerId)) return;  // already down: ignore the duplicate
    lastPress_ = canvas;
    Pointer p;
    p.id = q.pointerId;
    p.downPixel = q.pixel;
    p.event.pointerId = q.pointerId;
    p.event.screenPosition = q.pixel;
    p.event.canvasPosition = canvas;
    p.event.pressCanvasPosition = canvas;
    p.event.hitObject = hit;
    p.event.pressObject = hit;
    p.press = hit;
    Component* down = FindHandler<PointerDownHandler>(hit);
    p.pressHandler = down;
    p.upHandler = FindHandler<PointerUpHandler>(hit);
    p.clickHandler = FindHandler<PointerClickHandler>(hit);
    p.dragHandler = FindHandler<BeginDragHandler>(hit);
    // A BeginDragHandler further up wins over a nearer DragHandler; the latter is sought only when
    // the first search finds nothing.
    if (!p.dragHandler) p.dragHandler = FindHandler<DragHandler>(hit);
    pointers_.push_back(p);
    if (down) dynamic_cast<PointerDownHandler*>(down)->OnPointerDown(pointers_.back().event);
    return;
  }

  Pointer* p = find(q.pointerId);
  if (!p) return;  // moves without a press (mouse hover) are not routed
  PointerEvent& e = p->event;
  e.canvasDelta = canvas - e.canvasPosition;
  e.canvasPosition = canvas;
  e.screenPosition = q.pixel;
  e.hitObject = hit;
  e.pressObject = p->press.get();

  if (q.kind == Kind::Move) {
    // The distance counts from the press, not from the last move: at the default threshold of 10,
    // two moves of 6 pixels the same way start the drag on the second, at 12. That move gets both
    // OnBeginDrag and OnDrag.
    if (!p->dragging && (q.pixel - p->downPixel).length() >= dragThresholdPixels) {
      p->dragging = true;
      e.dragging = true;
      // A drag cancels the click.
      p->clickHandler.reset();
      if (Component* d = p->dragHandler.get()) {
        if (auto* b = dynamic_cast<BeginDragHandler*>(d)) b->OnBeginDrag(e);
      }
    }
    if (p->dragging)
      if (Component* d = p->dragHandler.get())
        if (auto* h = dynamic_cast<DragHandler*>(d)) h->OnDrag(e);
    return;
  }

  // Up. Copy the record: handlers may press again or change the pointer list.
  Pointer done = *p;
  // Removed before any handler runs, so pointerHeld() no longer counts this pointer during the
  // callbacks.
  pointers_.erase(pointers_.begin() + (p - pointers_.data()));
  // A tap that went down outside the focused component's object takes the focus away
  // (before the handlers run, so that a tap on another field can take it).
  if (Component* focus = textFocus()) {
    bool inside = false;
    // Inside means that the pressed object is the focused one or a descendant of it; a press on
    // nothing counts as outside.
    for (Object* o = done.press.get(); o && !inside; o = o->parent()) inside = o == &focus->object();
    if (!inside) setTextFocus(nullptr);
  }
  if (Component* c = done.upHandler.get())
    if (auto* h = dynamic_cast<PointerUpHandler*>(c)) h->OnPointerUp(done.event);
  // A click needs the release to resolve to the same component as the press: short of a drag,
  // sliding from a button's icon to its label still clicks, while leaving the button does not.
  if (Component* c = done.clickHandler.get())
    if (FindHandler<PointerClickHandler>(hit) == c)
      if (auto* h = dynamic_cast<PointerClickHandler*>(c)) h->OnPointerClick(done.event);
  if (done.dragging)
    if (Component* d = done.dragHandler.get())
      if (auto* h = dynamic_cast<EndDragHandler*>(d)) h->OnEndDrag(done.event);
}

}  // namespace platform
