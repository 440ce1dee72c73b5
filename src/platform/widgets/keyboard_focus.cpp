/*
 * Lets the keyboard walk through and press the buttons in this object's tree. Update first drops a
 * focus that can no longer be reached, or any focus while a pointer is held, then lets Tab move it
 * and Enter or Space press it, and last places the ring. move() collects the reachable objects
 * afresh on each step, so no list has to be kept up to date with the scene. Focus and ring are
 * held weakly, so their uses check that they still exist.
 */
#include "platform/widgets/keyboard_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"

namespace platform {

KeyboardFocus* KeyboardFocus::instance = nullptr;
std::function<bool()> KeyboardFocus::keysTaken;

namespace {

constexpr float kRingMargin = 10;  // the ring stands this far outside its button
constexpr float kSameRow = 24;     // buttons whose centres differ less than this share a row
const Color kRingColour = Color::FromRgb(0xFFD23F);

// The object's rectangle on the canvas (axis-aligned bounds of its corners).
Rect CanvasBounds(const Object& o) {
  // All four corners are needed: under a rotation any of them can be the outermost.
  const Affine m = o.rect().localToCanvas();
  const Rect r = o.rect().localRect();
  const Vec2 corners[] = {m.apply(r.min()), m.apply(r.max()), m.apply({r.x, r.y + r.h}), m.apply({r.x + r.w, r.y})};
  Vec2 lo = corners[0], hi = corners[0];
  for (Vec2 c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// An object counts as within itself; a null o gives false.
bool IsWithin(const Object* o, const Object* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool OnCanvas(Vec2 p) {
  return std::abs(p.x) <= ScreenMetrics::kCanvasWidth / 2 && std::abs(p.y) <= ScreenMetrics::kCanvasHeight / 2;
}

// What takes a press on the object: its button, or another click handler (a toggle switch).
Component* Pressable(const Object& o) {
  for (auto& c : o.components()) {
    // Button is a click handler too, so it is tested first; one that cannot be pressed ends the
    // search instead of being returned by the next test.
    if (auto* b = dynamic_cast<Button*>(c.get())) return b->canBePressed() ? b : nullptr;
    if (dynamic_cast<PointerClickHandler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  }
  return nullptr;
}

bool IsReachable(Object& root, Object& o) {
  if (!o.activeInHierarchy() || o.destroyRequested() || !Pressable(o)) return false;
  const Vec2 centre = CanvasBounds(o).center();
  // A button covered at its centre by something else does not count. The hit may be a child of the
  // button, so the hit object's ancestors are checked.
  return OnCanvas(centre) && IsWithin(Input::HitTest(root, centre), &o);
}

void Press(Object& o) {
  Component* c = Pressable(o);
  if (auto* b = dynamic_cast<Button*>(c)) return b->click();
  if (auto* handler = dynamic_cast<PointerClickHandler*>(c)) {
    // Handlers other than Button take a pointer event, so a click at the object's centre is made
    // up for them.
    PointerEvent e;
    e.canvasPosition = e.pressCanvasPosition = CanvasBounds(o).center();
    e.hitObject = e.pressObject = &o;
    handler->OnPointerClick(e);
  }
}

}  // namespace

std::vector<Object*> KeyboardFocus::Reachable(Object& root) {
  std::vector<Object*> out;
  root.visit([&](const Object& o) {
    if (!o.activeInHierarchy() || o.destroyRequested()) return false;
    if (IsReachable(root, const_cast<Object&>(o))) out.push_back(const_cast<Object*>(&o));
    return true;
  });
  std::stable_sort(out.begin(), out.end(), [](Object* a, Object* b) {
    const Vec2 pa = CanvasBounds(*a).center(), pb = CanvasBounds(*b).center();
    if (std::abs(pa.y - pb.y) >= kSameRow) return pa.y > pb.y;  // y grows upwards
    return pa.x < pb.x;
  });
  return out;
}

void KeyboardFocus::Awake() { instance = this; }

void KeyboardFocus::OnDestroy() {
  // A newer instance may have taken over; destroying the older one must not clear it.
  if (instance == this) instance = nullptr;
}

Object& KeyboardFocus::ring() {
  if (Object* r = ring_.get()) return *r;
  Object* r = Object::Create("FocusRing", &object());
  auto* img = r->add<Image>();
  img->setSprite("ui/focus_ring");
  img->setType(ImageType::Sliced);
  img->setColor(kRingColour);
  // The ring lies over the button, so as a hit target it would make IsReachable fail and the focus
  // would be lost.
  img->setRaycastTarget(false);
  r->setActive(false);
  ring_ = r;
  return *r;
}

void KeyboardFocus::Update(float) {
  Input& input = Runtime::current().input();
  if (Object* f = focused_.get(); f && !IsReachable(object(), *f)) focused_.reset();
  // A mouse or touch player sees no ring.
  if (input.pointerHeld()) focused_.reset();
  // With no focus and no key down there is nothing to move, press or ring, so whether the
  // keys are taken (a hit test over the scene) is not asked in every frame.
  if (!focused_ && !input.anyKeyDown()) {
    if (Object* r = ring_.get(); r && r->activeSelf()) r->setActive(false);
    return;
  }
  const bool taken = input.textFocus() || (keysTaken && keysTaken());
  if (!taken) {
    if (input.keyDown(Key::tab)) move(+1);
    else if (input.keyDown(Key::backTab)) move(-1);
    else if (Object* f = focused_.get(); f && (input.keyDown(Key::enter) || input.keyDown(Key::space))) Press(*f);
  }
  // The focus itself is kept while the keys are taken, so the ring can come back afterwards if the
  // button is still reachable.
  if (taken) {
    if (Object* r = ring_.get(); r && r->activeSelf()) r->setActive(false);
    return;
  }
  showRing();
}

void KeyboardFocus::move(int step) {
  const std::vector<Object*> buttons = Reachable(object());
  if (buttons.empty()) {
    focused_.reset();
    return;
  }
  const int n = int(buttons.size());
  auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
  int next;
  // From no focus, Tab starts at the first and back-tab at the last. Adding n before the second
  // modulo wraps backwards: index 0 of 3 with step -1 gives 2.
  if (at == buttons.end()) next = step > 0 ? 0 : n - 1;
  else next = ((int(at - buttons.begin()) + step) % n + n) % n;
  focused_ = buttons[size_t(next)];
}

void KeyboardFocus::showRing() {
  Object* button = focused_.get();
  if (!button) {
    if (Object* r = ring_.get(); r && r->activeSelf()) r->setActive(false);
    return;
  }
  Object& r = ring();
  if (!r.activeSelf()) r.setActive(true);
  // Moves the ring only when another child has come after it.
  if (object().childCount() > 0 && object().child(object().childCount() - 1) != &r) r.setAsLastSibling();
  const Rect bounds = CanvasBounds(*button);
  r.rect().setCanvasPosition(bounds.center());
  r.rect().setSize({bounds.w + 2 * kRingMargin, bounds.h + 2 * kRingMargin});
}

}  // namespace platform
