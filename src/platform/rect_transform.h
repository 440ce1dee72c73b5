#pragma once
// Placement of an object inside its parent, in layout units (the canvas is 720 x 1280,
// y grows upwards, the canvas origin is its centre). Anchors, pivot, anchored position
// and size delta follow the usual UI conventions:
//   size          = (anchorMax - anchorMin) * parentSize + sizeDelta
//   localPosition = anchor reference point (anchors lerped by pivot) + anchoredPosition
// where local positions are measured from the parent's pivot.

#include "platform/math.h"
#include "platform/scene_changes.h"

namespace platform {

class Object;

class RectTransform {
 public:
  explicit RectTransform(Object& owner) : owner_(owner) {}

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 localScale() const { return scale_; }
  float localRotation() const { return rotation_; }  // degrees, counter-clockwise

  void setAnchorMin(Vec2 v) { SetShown(anchorMin_, v); }
  void setAnchorMax(Vec2 v) { SetShown(anchorMax_, v); }
  void setAnchors(Vec2 min, Vec2 max) {
    SetShown(anchorMin_, min);
    SetShown(anchorMax_, max);
  }
  // Changes anchors keeping the object where it is on screen.
  void setAnchorsKeepPosition(Vec2 min, Vec2 max);
  void setPivot(Vec2 v) { SetShown(pivot_, v); }
  void setAnchoredPosition(Vec2 v) { SetShown(anchoredPosition_, v); }
  void setSizeDelta(Vec2 v) { SetShown(sizeDelta_, v); }
  void setLocalScale(Vec2 v) { SetShown(scale_, v); }
  void setLocalScale(float s) { SetShown(scale_, Vec2{s, s}); }
  void setLocalRotation(float degrees) { SetShown(rotation_, degrees); }

  // Size of this rectangle in its own units.
  Vec2 size() const;
  // Sets the size, whatever the anchors are.
  void setSize(Vec2 size);
  // Rectangle in local space (origin at the pivot).
  Rect localRect() const;

  // Pivot position in the parent's local space.
  Vec2 localPosition() const;
  void setLocalPosition(Vec2 p);

  // Canvas space: layout units with the canvas centre as origin.
  Affine localToCanvas() const;
  Vec2 canvasPosition() const;
  void setCanvasPosition(Vec2 p);

  // World space: canvas space divided by 128 (one world unit is 128 layout units).
  Vec2 worldPosition() const;
  void setWorldPosition(Vec2 p);

  // True when the canvas point lies inside this rectangle (rotation and scale included).
  bool containsCanvasPoint(Vec2 p) const;

  static constexpr float kLayoutUnitsPerWorldUnit = 128.0f;

 private:
  Vec2 parentSize() const;
  Vec2 parentPivotOffset() const;  // from the parent's lower-left corner to its pivot
  Vec2 anchorReference() const;    // in the parent's local space

  Object& owner_;
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{}, sizeDelta_{100, 100}, scale_{1, 1};
  float rotation_ = 0;
};

}  // namespace platform
