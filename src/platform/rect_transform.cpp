/*
 * Computes sizes, positions and canvas transforms from the anchors on each call, walking up the
 * parents, with nothing cached. The setters for derived values solve the same formulas backwards
 * and store only the anchored position or size delta, so a later change of the parent's size moves
 * or stretches the object by its anchors.
 */
#include "platform/rect_transform.h"

#include "platform/object.h"

namespace platform {

namespace {
const RectTransform* parentRect(const Object& o) {
  return o.parent() ? &o.parent()->rect() : nullptr;
}
}  // namespace

Vec2 RectTransform::parentSize() const {
  const RectTransform* p = parentRect(owner_);
  return p ? p->size() : Vec2{0, 0};
}

Vec2 RectTransform::parentPivotOffset() const {
  const RectTransform* p = parentRect(owner_);
  return p ? p->pivot() * p->size() : Vec2{0, 0};
}

// In a 200 x 100 parent with a centred pivot, both anchors at (1, 1) give (200, 100) - (100, 50) =
// (100, 50), the upper right corner seen from the parent's pivot.
Vec2 RectTransform::anchorReference() const {
  Vec2 ps = parentSize();
  Vec2 lo = anchorMin_ * ps, hi = anchorMax_ * ps;
  return Vec2{Lerp(lo.x, hi.x, pivot_.x), Lerp(lo.y, hi.y, pivot_.y)} - parentPivotOffset();
}

// Anchors 0 to 1 in a parent 200 wide with a delta of -20 give 180. Without a parent the size is
// just the delta.
Vec2 RectTransform::size() const { return (anchorMax_ - anchorMin_) * parentSize() + sizeDelta_; }

void RectTransform::setSize(Vec2 s) { setSizeDelta(s - (anchorMax_ - anchorMin_) * parentSize()); }

Rect RectTransform::localRect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::localPosition() const { return anchorReference() + anchoredPosition_; }

void RectTransform::setLocalPosition(Vec2 p) { setAnchoredPosition(p - anchorReference()); }

void RectTransform::setAnchorsKeepPosition(Vec2 min, Vec2 max) {
  // Both must be read before the anchors change, since both depend on them.
  Vec2 pos = localPosition(), s = size();
  setAnchors(min, max);
  setSize(s);
  setLocalPosition(pos);
}

Affine RectTransform::localToCanvas() const {
  // The scene root is the canvas itself; its pivot is the canvas origin.
  const Object* parent = owner_.parent();
  if (!parent) return {};
  // The rightmost factor applies first: scale, then rotation about the pivot, then the move into
  // the parent's space.
  Affine local = Affine::Translate(localPosition()) * Affine::Rotate(rotation_) * Affine::Scale(scale_);
  return parent->rect().localToCanvas() * local;
}

Vec2 RectTransform::canvasPosition() const { return localToCanvas().apply({0, 0}); }

void RectTransform::setCanvasPosition(Vec2 p) {
  const Object* parent = owner_.parent();
  // The root stays at the canvas origin, so the call does nothing there.
  if (!parent) return;
  setLocalPosition(parent->rect().localToCanvas().inverse().apply(p));
}

Vec2 RectTransform::worldPosition() const { return canvasPosition() / kLayoutUnitsPerWorldUnit; }

void RectTransform::setWorldPosition(Vec2 p) { setCanvasPosition(p * kLayoutUnitsPerWorldUnit); }

bool RectTransform::containsCanvasPoint(Vec2 p) const {
  return localRect().contains(localToCanvas().inverse().apply(p));
}

}  // namespace platform
