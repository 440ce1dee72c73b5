/*
 * Two self-playing effects built from tweens that run side by side on position, scale and alpha.
 * The burst creates its particles when it starts and sends them outward, while the label remembers
 * its resting place at its first play so that it can be replayed. Both fall back to plain fades
 * when reduced motion is on.
 */
#include "board/effects.h"

#include <algorithm>
#include <cmath>

#include "platform/motion.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"

namespace board {

using namespace platform;

void BurstEffect::load(const Properties& props) {
  color_ = props.color("color", color_);
  sprite_ = props.text("sprite", sprite_);
  particles_ = props.integer("particles", particles_);
  distance_ = props.number("distance", distance_);
  seconds_ = props.number("seconds", seconds_);
  size_ = props.number("size", size_);
}

void BurstEffect::Start() {
  Object& self = object();
  if (ReducedMotion()) {
    // Only the flash, fading where it stands.
    if (self.childCount() > 0)
      if (auto* img = self.child(0)->get<Image>()) tween::Fade(*img, 0, kReducedMotionFade);
    return;
  }
  // The first child, if any, is the flash at the centre.
  if (self.childCount() > 0) {
    Object& flash = *self.child(0);
    tween::Scale(flash, 1.6f, seconds_ * 0.6f).setFrom(Vec2{0.6f, 0.6f}).setEase(Ease::OutQuad);
    if (auto* img = flash.get<Image>()) tween::Fade(*img, 0, seconds_ * 0.6f);
  }
  Random& rnd = Runtime::current().random();
  for (int i = 0; i < particles_; ++i) {
    Object* p = Object::Create("particle", &self);
    p->rect().setSizeDelta({size_, size_});
    auto* img = p->add<Image>();
    img->setSprite(sprite_);
    if (sprite_ != "ui/particle") {
      p->rect().setLocalRotation(rnd.range(0.0f, 360.0f));
      p->rect().setLocalScale(rnd.range(0.7f, 1.2f));
    }
    img->setColor(color_);
    img->setRaycastTarget(false);
    // Each particle owns one equal sector and is shifted by less than 0.6 of it, so the ring looks
    // uneven but leaves no large gap. With 8 particles, number 2 and a shift of 0.3 give 2.3 / 8
    // of a turn, about 103 degrees.
    float angle = (float(i) + rnd.range(0.0f, 0.6f)) * 6.2831853f / float(particles_);
    // With the default distance of 70 the particles end between 49 and 77 units out.
    float reach = distance_ * rnd.range(0.7f, 1.1f);
    tween::Move(*p, {std::cos(angle) * reach, std::sin(angle) * reach}, seconds_).setEase(Ease::OutCubic);
    tween::Scale(*p, 0.3f, seconds_).setEase(Ease::InQuad);
    tween::Fade(*img, 0, seconds_).setEase(Ease::InQuad);
  }
}

void RiseAndFade::load(const Properties& props) {
  rise_ = props.number("rise", rise_);
  seconds_ = props.number("seconds", seconds_);
  popScale_ = props.number("popScale", popScale_);
}

void RiseAndFade::Start() {
  if (!played_) play();
}

void RiseAndFade::play() {
  Object& self = object();
  // Taken once only: a replay in the middle of the rise would otherwise start from the raised
  // position and climb higher each time.
  if (!played_) {
    restPosition_ = self.rect().localPosition();
    restScale_ = self.rect().localScale();
    played_ = true;
  }
  // Tweens of an earlier play would keep pulling the label away from the start values set below.
  tween::KillTweensOf(self);
  const Vec2 start = restPosition_, scale = restScale_;
  self.rect().setLocalPosition(start);
  self.rect().setLocalScale(scale);
  FadeGroup* group = &self.getOrAdd<FadeGroup>();
  group->setAlpha(1);
  if (ReducedMotion()) {
    // Shows where it is, reads for the same time, then fades quickly.
    group->setAlpha(0);
    tween::Fade(*group, 1, kReducedMotionFade);
    tween::Fade(*group, 0, kReducedMotionFade).setDelay(std::max(0.0f, seconds_ - kReducedMotionFade));
    return;
  }
  tween::Scale(self, scale, 0.2f).setFrom(scale * 0.4f).setEase(Ease::OutBack);
  tween::Move(self, start + Vec2{0, rise_}, seconds_).setEase(Ease::OutQuad);
  // With the default 0.75 seconds the label stays opaque for 0.45 and fades over the last 0.30,
  // ending together with the rise.
  tween::Fade(*group, 0, seconds_ * 0.4f).setDelay(seconds_ * 0.6f);
}

}  // namespace board
