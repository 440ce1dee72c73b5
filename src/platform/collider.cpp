/*
 * Keeps a list of the enabled box colliders and finds the object under a world point. A collider
 * joins the list when enabled and leaves it when disabled. The query tests each listed box in its
 * object's own coordinates and, among the hits, returns the object that is drawn last.
 */
#include "platform/collider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/object.h"
#include "platform/properties.h"
#include "platform/rect_transform.h"

namespace platform {

namespace {
// Enabled colliders of the current scene, in the order they were enabled.
std::vector<BoxCollider*>& Active() {
  static std::vector<BoxCollider*> list;
  return list;
}

// Depth-first draw order of an object: later means in front.
std::vector<int> DrawPath(const Object& o) {
  std::vector<int> path;
  // The walk stops below the root, whose own path is empty. Paths compare element by element: {1,
  // 0} beats {0, 5}, and a child {1, 0} beats its parent {1}.
  for (const Object* at = &o; at->parent(); at = at->parent()) path.push_back(at->siblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

bool BoxCollider::containsWorldPoint(Vec2 world) const {
  const RectTransform& r = object().rect();
  // Undoing the object's whole transform turns a rotated or scaled box into a plain axis-aligned
  // test.
  Vec2 local = r.localToCanvas().inverse().apply(world * RectTransform::kLayoutUnitsPerWorldUnit);
  Vec2 s = size_.x > 0 && size_.y > 0 ? size_ : r.size();
  Rect lr = r.localRect();
  // An explicit size counts only when both sides are positive, and is then centred on the local
  // origin: width 10 with offset 3 covers x from -2 to 8, edges included.
  Vec2 centre = (size_.x > 0 && size_.y > 0 ? Vec2{0, 0} : lr.center()) + offset_;
  return std::fabs(local.x - centre.x) <= s.x / 2 && std::fabs(local.y - centre.y) <= s.y / 2;
}

void BoxCollider::OnEnable() { Active().push_back(this); }

void BoxCollider::OnDisable() {
  auto& list = Active();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BoxCollider::load(const Properties& props) {
  size_ = props.vec2("size", size_);
  offset_ = props.vec2("offset", offset_);
}

std::unique_ptr<Component> BoxCollider::clone(const std::function<Object*(Object*)>&) const {
  auto c = std::make_unique<BoxCollider>();
  c->size_ = size_;
  c->offset_ = offset_;
  return c;
}

namespace physics {

Object* OverlapPoint(Vec2 worldPoint) {
  Object* best = nullptr;
  std::vector<int> bestPath;
  for (BoxCollider* c : Active()) {
    if (!c->isActiveAndEnabled() || c->object().destroyRequested() || !c->containsWorldPoint(worldPoint)) continue;
    auto path = DrawPath(c->object());
    if (!best || path > bestPath) best = &c->object(), bestPath = std::move(path);
  }
  return best;
}

}  // namespace physics
}  // namespace platform
