#pragma once
// A scrolling area: dragging over it moves its content inside the viewport. The
// content's own rect says how big it is (lists grow it as they add rows). At the ends
// the content springs back (elastic), stops (clamped) or runs on (unrestricted); a
// released drag keeps gliding and slows down (inertia).
//
//   List          ScrollView (+ an Image, clear if need be, so gaps still catch drags)
//    └ Viewport   Mask (or the scroll view's own object)
//       └ Content rows, buttons
//
// A press on a button in the content still clicks as long as the pointer stays within
// the drag threshold; once a drag begins the scroll view takes it and the click is off.
// Movement runs on unscaled time, so lists scroll while the game is paused.

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/pointer.h"
#include "platform/weak.h"

namespace platform {

class Object;

enum class ScrollMovement { Elastic, Clamped, Unrestricted };

class ScrollView : public Component,
                   public PointerDownHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  using Listener = std::function<void(Vec2 normalizedPosition)>;
  const char* typeName() const override { return "ScrollView"; }

  Object* content() const { return content_.get(); }
  void setContent(Object* content);
  // The visible window; the scroll view's own object when none was set.
  Object* viewport() const;
  void setViewport(Object* viewport);

  bool horizontal() const { return horizontal_; }
  void setHorizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void setVertical(bool v) { vertical_ = v; }
  ScrollMovement movementType() const { return movement_; }
  void setMovementType(ScrollMovement m) { movement_ = m; }
  // Smoothing time of the spring back at the ends (elastic), seconds.
  float elasticity() const { return elasticity_; }
  void setElasticity(float seconds) { elasticity_ = seconds; }
  bool inertia() const { return inertia_; }
  void setInertia(bool v) { inertia_ = v; }
  // Share of the glide speed left after one second.
  float decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(float rate) { decelerationRate_ = rate; }
  // Layout units the content moves per mouse-wheel step.
  float scrollSensitivity() const { return scrollSensitivity_; }
  void setScrollSensitivity(float s) { scrollSensitivity_ = s; }

  // 0..1 on each axis: x 0 shows the left edge, y 1 shows the top edge.
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  void setHorizontalNormalizedPosition(float x);
  void setVerticalNormalizedPosition(float y);

  // Glide speed in viewport units per second.
  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  void stopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // Moves the content as a mouse wheel would: positive y shows what is above,
  // positive x what is to the right. Never goes past the ends.
  void scrollWheel(Vec2 steps);

  // Called whenever the content moves, with the new normalized position.
  void addListener(Listener l) { listeners_.push_back(std::move(l)); }
  void removeAllListeners() { listeners_.clear(); }

  void OnPointerDown(PointerEvent& e) override;
  void OnBeginDrag(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;
  void OnScroll(PointerEvent& e, Vec2 steps) override { scrollWheel(steps); }
  void Update(float dt) override;
  void OnDisable() override;

  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  // Both in the viewport's local space. The content's bounds are widened to the
  // viewport's size where the content is smaller, around the content's pivot, so a
  // short list rests where its pivot puts it.
  Bounds viewBounds() const;
  Bounds contentBounds() const;
  // What the content would need to move (viewport space) to stay inside the view if
  // it first moved by `delta`.
  Vec2 offsetFor(Vec2 delta) const;
  // Moves the content by a displacement given in viewport space.
  void moveContent(Vec2 viewportDelta);
  Vec2 pointerInViewport(Vec2 canvasPoint) const;
  Vec2 viewportToContentParent(Vec2 v) const;
  Vec2 contentParentToViewport(Vec2 v) const;
  void setNormalizedAxis(int axis, float value);
  void notify();

  Weak<Object> content_, viewport_;
  bool horizontal_ = false, vertical_ = true;
  ScrollMovement movement_ = ScrollMovement::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 60;

  std::vector<Listener> listeners_;
  Vec2 velocity_;
  bool dragging_ = false;
  int dragPointer_ = 0;
  Vec2 dragStartPointer_;        // viewport space
  Vec2 dragStartContent_;        // content's anchored position
  Vec2 previousContent_;         // content's anchored position at the end of the last frame
};

}  // namespace platform
