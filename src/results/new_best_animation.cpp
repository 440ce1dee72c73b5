#include "results/new_best_animation.h"

#include <cmath>
#include <numbers>

#include "platform/motion.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"

namespace results {

using platform::Ease;
using platform::LoopType;
using platform::Object;
namespace tween = platform::tween;

void NewBestAnimation::load(const platform::Properties& props) {
  rays = props.object("rays");
  glow = props.object("glow");
  sparkle = props.object("sparkle");
  sparkles = props.integer("sparkles", sparkles);
  distance = props.number("distance", distance);
}

void NewBestAnimation::OnEnable() {
  // Reduced motion: the badge stands still, with neither spin, throb nor burst.
  if (platform::ReducedMotion()) return;
  if (Object* r = rays.get()) {
    r->rect().setLocalRotation(0);
    tween::Rotate(*r, -360, 9.0f).setEase(Ease::Linear).setLoops(-1, LoopType::Restart);
  }
  if (Object* g = glow.get()) {
    g->rect().setLocalScale(0.9f);
    tween::Scale(*g, 1.08f, 0.9f).setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo);
  }
  burst();
}

void NewBestAnimation::OnDisable() {
  if (Object* r = rays.get()) tween::KillTweensOf(*r);
  if (Object* g = glow.get()) tween::KillTweensOf(*g);
}

void NewBestAnimation::burst() {
  Object* templ = sparkle.get();
  if (!templ || !templ->parent()) return;
  for (int i = 0; i < sparkles; ++i) {
    // Evenly round the badge, every other one a little further out so the ring looks loose.
    float angle = 2 * std::numbers::pi_v<float> * (float(i) + 0.5f) / float(sparkles);
    float reach = distance * (i % 2 ? 0.8f : 1.0f);
    Object* s = Object::Instantiate(*templ, templ->parent());
    s->rect().setLocalPosition({0, 0});
    s->rect().setLocalScale(0.4f);
    s->setActive(true);
    tween::Move(*s, {std::cos(angle) * reach, std::sin(angle) * reach}, 0.6f).setEase(Ease::OutCubic);
    tween::Scale(*s, 1.0f, 0.3f).setEase(Ease::OutBack);
    if (auto* img = s->get<platform::Image>()) tween::Fade(*img, 0, 0.35f).setDelay(0.4f).setEase(Ease::InQuad);
  }
}

}  // namespace results
