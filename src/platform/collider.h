#pragma once
// 2D point queries in world units: objects that carry a BoxCollider are found by a point
// (the board finds the cell under a dragged piece's anchor this way).

#include <functional>
#include <memory>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class BoxCollider : public Component {
 public:
  const char* typeName() const override { return "BoxCollider"; }
  // Size in layout units; zero means the object's rectangle.
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o) { offset_ = o; }
  // True when the world point lies inside the box (rotation and scale included).
  bool containsWorldPoint(Vec2 world) const;

  void OnEnable() override;
  void OnDisable() override;
  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  Vec2 size_{0, 0}, offset_{0, 0};
};

namespace physics {

// The collider object at the world point, the front-most one when several overlap, or
// null. (A query along no direction finds only what lies on the point, whatever its
// maximum distance, so there is none to give.)
Object* OverlapPoint(Vec2 worldPoint);

}  // namespace physics
}  // namespace platform
