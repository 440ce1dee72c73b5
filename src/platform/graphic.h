#pragma once
// Base of everything that draws: a colour, whether it accepts touches, and a draw step
// that adds its meshes to the frame's draw list.

#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/math.h"
#include "platform/pointer.h"
#include "platform/scene_changes.h"

namespace platform {

struct DrawContext {
  DrawList& list;
  Affine localToCanvas;  // centre-origin canvas space, y up
  float alpha = 1;       // product of the fade groups above
  DrawClip clip;

  // Converts a point of the object's local space to draw-list coordinates.
  Vec2 toDraw(Vec2 local) const;
};

class Graphic : public Component, public TouchTarget {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { SetShown(color_, c); }
  float alpha() const { return color_.a; }
  void setAlpha(float a) { SetShown(color_.a, a); }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool v) { raycastTarget_ = v; }
  bool acceptsTouches() const override { return raycastTarget_ && isActiveAndEnabled(); }

  virtual void draw(DrawContext& ctx) const = 0;
  void load(const Properties& props) override;

 protected:
  void copyGraphicTo(Graphic& other) const { other.color_ = color_; other.raycastTarget_ = raycastTarget_; }

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
};

// Builds the frame's draw list from the scene: sibling order, fade-group alpha, masks.
void BuildDrawList(const class Object& root, DrawList& out);

}  // namespace platform
