/*
 * Walks an object tree depth first and lets each active graphic add its draw commands. An object
 * draws before its children and siblings draw in order, so later ones cover earlier ones. Matrix,
 * opacity and clip travel down as arguments, so a change reaches only the subtree below it.
 */
#include "platform/graphic.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/properties.h"
#include "platform/screen.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/mask.h"

namespace platform {

Vec2 DrawContext::toDraw(Vec2 local) const { return ScreenMetrics::CanvasToTopLeft(localToCanvas.apply(local)); }

void Graphic::load(const Properties& props) {
  color_ = props.color("color", color_);
  raycastTarget_ = props.boolean("raycastTarget", raycastTarget_);
}

namespace {

DrawClip Intersect(const DrawClip& outer, const Object& o) {
  Rect r = o.rect().localRect();
  Affine m = o.rect().localToCanvas();
  Vec2 pts[4] = {m.apply(r.min()), m.apply({r.x + r.w, r.y}), m.apply(r.max()), m.apply({r.x, r.y + r.h})};
  DrawClip clip;
  clip.enabled = true;
  clip.min = clip.max = ScreenMetrics::CanvasToTopLeft(pts[0]);
  // The clip is the upright box around all four corners, so a rotated mask clips to more than its
  // own shape: a 100 by 100 square turned 45 degrees gives about 141 by 141.
  for (Vec2 p : pts) {
    Vec2 t = ScreenMetrics::CanvasToTopLeft(p);
    clip.min = {std::min(clip.min.x, t.x), std::min(clip.min.y, t.y)};
    clip.max = {std::max(clip.max.x, t.x), std::max(clip.max.y, t.y)};
  }
  // Nested masks keep only their overlap. Outer x 0 to 50 with inner 80 to 120 gives min 80 and
  // max 50, which DrawRecursive treats as empty.
  if (outer.enabled) {
    clip.min = {std::max(clip.min.x, outer.min.x), std::max(clip.min.y, outer.min.y)};
    clip.max = {std::min(clip.max.x, outer.max.x), std::min(clip.max.y, outer.max.y)};
  }
  return clip;
}

void DrawRecursive(const Object& o, const Affine& parentMatrix, float alpha, const DrawClip& clip, DrawList& out,
                   bool isRoot) {
  if (!o.activeInHierarchy() || o.destroyRequested()) return;
  const RectTransform& r = o.rect();
  Affine m = isRoot ? Affine{}
                    : parentMatrix * Affine::Translate(r.localPosition()) * Affine::Rotate(r.localRotation()) *
                          Affine::Scale(r.localScale());
  // Nested fades multiply: 0.5 inside 0.5 draws at 0.25.
  if (auto* g = o.get<FadeGroup>(); g && g->isActiveAndEnabled()) alpha *= g->alpha();
  if (alpha <= 0.001f) return;
  DrawContext ctx{out, m, alpha, clip};
  for (auto& c : o.components())
    if (auto* graphic = dynamic_cast<const Graphic*>(c.get()); graphic && graphic->isActiveAndEnabled())
      graphic->draw(ctx);
  // The mask object's own graphics were drawn with the outer clip; just its children are cut to
  // its rectangle.
  DrawClip childClip = o.get<Mask>() ? Intersect(clip, o) : clip;
  if (childClip.enabled && (childClip.max.x <= childClip.min.x || childClip.max.y <= childClip.min.y)) return;
  for (size_t i = 0; i < o.childCount(); ++i) DrawRecursive(*o.child(i), m, alpha, childClip, out, false);
}

}  // namespace

void BuildDrawList(const Object& root, DrawList& out) {
  out.clear();
  // A root without a parent counts as the canvas itself, so its own transform is left out.
  DrawRecursive(root, Affine{}, 1, DrawClip{}, out, root.parent() == nullptr);
}

}  // namespace platform
