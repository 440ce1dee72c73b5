#include "results/new_best_animation.h"

#include <algorithm>

#include "platform/motion.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"
#include "shell/art/palette.h"

namespace results {

using platform::Ease;
using platform::LoopType;
using platform::Object;
namespace tween = platform::tween;

namespace {
// The card around the ribbon, in the ribbon's units: confetti starts just inside the card's
// top edge behind the ribbon, keeps off the card's sides and falls no lower than the
// best-score pill.
constexpr float kHalfWidth = 270, kStart = -30, kLowest = -470, kHighest = -60;
constexpr float kRibbonPop = 0.3f;
}  // namespace

void NewBestAnimation::load(const platform::Properties& props) {
  rays = props.object("rays");
  glow = props.object("glow");
  confetti = props.object("confetti");
  pieces = props.integer("pieces", pieces);
}

void NewBestAnimation::OnEnable() {
  Object* r = rays.get();
  Object* g = glow.get();
  if (r) r->setActive(true);
  if (g) g->setActive(true);
  // Reduced motion: the rays and the glow stand still, and no confetti falls.
  if (platform::ReducedMotion()) return;
  if (r) {
    r->rect().setLocalRotation(0);
    r->rect().setLocalScale(0.6f);
    tween::Scale(*r, 1.0f, 0.4f).setEase(Ease::OutBack);
    tween::Rotate(*r, -360, 14.0f).setEase(Ease::Linear).setLoops(-1, LoopType::Restart);
  }
  if (g) {
    g->rect().setLocalScale(0.9f);
    tween::Scale(*g, 1.08f, 0.9f).setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo);
  }
  // Once the ribbon has popped in (GameOver::showNewScoreFlag), so that its growing scale
  // never carries a piece out of the card.
  tween::DelayedCall(kRibbonPop, [this] { throwConfetti(); }, &object());
}

void NewBestAnimation::OnDisable() {
  for (Object* o : {rays.get(), glow.get()})
    if (o) {
      tween::KillTweensOf(*o);
      o->setActive(false);
    }
}

void NewBestAnimation::throwConfetti() {
  Object* templ = confetti.get();
  if (!templ || !templ->parent()) return;
  platform::Random& rnd = platform::Runtime::current().random();
  const auto& colours = shell::art::palette::kBlocks;
  for (int i = 0; i < pieces; ++i) {
    Object* piece = Object::Instantiate(*templ, templ->parent());
    const float startX = rnd.range(-150.0f, 150.0f);
    const float endX = std::clamp(startX * 1.7f + rnd.range(-60.0f, 60.0f), -kHalfWidth, kHalfWidth);
    const float endY = rnd.range(kLowest, kHighest);
    const float seconds = rnd.range(1.0f, 1.6f);
    piece->rect().setLocalPosition({startX, kStart});
    piece->rect().setLocalRotation(rnd.range(0.0f, 180.0f));
    piece->rect().setLocalScale(rnd.range(0.8f, 1.3f));
    if (auto* img = piece->get<platform::Image>()) {
      img->setColor(platform::Color::FromRgb(colours[size_t(i) % colours.size()]));
      tween::Fade(*img, 0, 0.35f).setDelay(seconds - 0.35f).setEase(Ease::InQuad);
    }
    piece->setActive(true);
    tween::Move(*piece, {endX, endY}, seconds).setEase(Ease::OutCubic);
    tween::Rotate(*piece, piece->rect().localRotation() + rnd.range(-540.0f, 540.0f), seconds).setEase(Ease::OutQuad);
    Object::Destroy(piece, seconds);
  }
}

}  // namespace results
