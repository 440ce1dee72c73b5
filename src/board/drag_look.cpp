/*
 * Draws the two aids for a held piece by moving, showing and hiding images that already exist.
 * showShadow lays out the shadow cells once, and followPiece then moves only their common layer.
 * lightLine stretches one glow per line, and unlightLines puts out those lit since its last call,
 * which lit_ bounds.
 */
#include "board/drag_look.h"

#include <cmath>
#include <numbers>

#include "platform/motion.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"

namespace board {

using platform::Object;
using platform::Vec2;

namespace {
// The shadow falls a little below and to the right of the lifted piece (light from the
// top-left), in layout units.
constexpr Vec2 kShadowOffset{8, -18};
constexpr float kGlowAlpha = 0.34f, kGlowDimAlpha = 0.16f;
}  // namespace

void DragLook::load(const platform::Properties& props) {
  shadows_ = props.object("shadows");
  lines_.clear();
  for (Object* o : props.objects("lines")) lines_.push_back(o);
}

void DragLook::showShadow(const Object& piece) {
  Object* layer = shadows_.get();
  const Object* cells = piece.find("blocksContainer");
  if (!layer || !cells) return;
  // Surplus shadows from a larger piece are switched off. Cells beyond the number of shadows in
  // the layer get none.
  for (size_t i = 0; i < layer->childCount(); ++i) {
    Object* shadow = layer->child(i);
    const bool used = i < cells->childCount();
    shadow->setActive(used);
    if (used) shadow->rect().setLocalPosition(cells->child(i)->rect().localPosition());
  }
  // Must come before followPiece, which does nothing while the layer is inactive.
  layer->setActive(true);
  followPiece(piece);
}

void DragLook::followPiece(const Object& piece) {
  Object* layer = shadows_.get();
  if (!layer || !layer->activeSelf()) return;
  // The offset shrinks with the piece: at scale 0.6 the shadow lies 4.8 right and 10.8 below
  // instead of 8 and 18. Only the x scale is used, so pieces must be scaled evenly.
  const Vec2 scale = piece.rect().localScale();
  layer->rect().setLocalScale(scale);
  layer->rect().setWorldPosition(piece.rect().worldPosition() +
                                 kShadowOffset * scale.x / platform::RectTransform::kLayoutUnitsPerWorldUnit);
}

void DragLook::hideShadow() {
  if (Object* layer = shadows_.get()) layer->setActive(false);
}

bool DragLook::shadowShowing() const {
  const Object* layer = shadows_.get();
  return layer && layer->activeSelf();
}

void DragLook::lightLine(size_t index, const Object& first, const Object& last) {
  if (index >= lines_.size()) return;
  Object* glow = lines_[index].get();
  if (!glow) return;
  const Vec2 a = first.rect().worldPosition(), b = last.rect().worldPosition();
  const Vec2 d = (b - a) * platform::RectTransform::kLayoutUnitsPerWorldUnit;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const Vec2 cell = first.rect().sizeDelta();
  glow->rect().setWorldPosition((a + b) * 0.5f);
  glow->rect().setLocalRotation(std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float>);
  // The distance runs from centre to centre, so one cell is added to cover both end cells, plus 6
  // units of rim. Ten cells of 72 units give 648 + 72 + 6 = 726 by 78. The length lies along the
  // rotated axis, so columns need no case of their own.
  glow->rect().setSizeDelta({length + cell.x + 6, cell.y + 6});
  if (!glow->activeSelf()) {
    glow->setActive(true);
    if (auto* img = glow->get<platform::Image>()) {
      // A slow breath, so the lines read as lit rather than merely recoloured.
      img->setColor(img->color().withAlpha(kGlowAlpha));
      if (!platform::ReducedMotion())
        platform::tween::Fade(*img, kGlowDimAlpha, 0.5f)
            .setEase(platform::Ease::InOutSine)
            .setLoops(-1, platform::LoopType::Yoyo);
    }
  }
  lit_ = std::max(lit_, index + 1);
}

void DragLook::unlightLines() {
  for (size_t i = 0; i < lit_ && i < lines_.size(); ++i)
    if (Object* glow = lines_[i].get(); glow && glow->activeSelf()) {
      // The breathing tween loops without end, so it must be stopped here; lightLine starts a new
      // one at full glow.
      platform::tween::KillTweensOf(*glow);
      glow->setActive(false);
    }
  lit_ = 0;
}

}  // namespace board
