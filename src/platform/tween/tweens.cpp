/*
 * Builds an entry for each kind of tween and hands it to the current runtime's manager, which owns
 * it and returns the handle. Most tweens of transforms, graphics and fade groups go through Make()
 * with a getter and a setter for one property. Shakes and punches work out their offsets at the
 * call, while value tweens, delayed calls and sequences set up their entries directly. The control
 * functions at the end forward to the manager.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/graphic.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/offset_tween.h"
#include "platform/tween/property_tween.h"
#include "platform/tween/sequence_entry.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/value_tween.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"

namespace platform::tween {
namespace {

TweenManager& Manager() { return Runtime::current().tweens(); }

// Turns NaN, infinite and negative lengths into 0 and logs them, so -1 gives a tween of zero
// length rather than a failed call. Zero itself passes without a message.
float Seconds(float s) {
  if (std::isfinite(s) && s >= 0) return s;
  log::error("tween: duration {} is not a number of seconds; using 0", s);
  return 0;
}

// Converts swings per second into a count for the whole motion, with at least one. Vibrato 10 over
// 0.25 s is 2.5, which rounds to 3; over 0.02 s it is 0.2, which rounds to 0 and is raised to 1.
int Swings(int vibrato, float seconds) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * seconds)));
}

// The subject is what the getter and setter work on, and the target is the object the tween
// belongs to. They are the same for transforms but differ for components, which pass their
// carrying object as the target.
template <class Subject, class Value>
Tween Make(Subject& subject, Object& target, Value to, float seconds,
           typename detail::PropertyTween<Subject, Value>::Getter get,
           typename detail::PropertyTween<Subject, Value>::Setter set) {
  return Manager().add(
      std::make_shared<detail::PropertyTween<Subject, Value>>(subject, target, to, Seconds(seconds), get, set));
}

}  // namespace

Tween Move(Object& o, Vec2 to, float seconds) {
  return Make<Object, Vec2>(o, o, to, seconds, [](Object& x) { return x.rect().localPosition(); },
                            [](Object& x, Vec2 v) { x.rect().setLocalPosition(v); });
}

Tween MoveAnchored(Object& o, Vec2 to, float seconds) {
  return Make<Object, Vec2>(o, o, to, seconds, [](Object& x) { return x.rect().anchoredPosition(); },
                            [](Object& x, Vec2 v) { x.rect().setAnchoredPosition(v); });
}

Tween MoveWorld(Object& o, Vec2 to, float seconds) {
  return Make<Object, Vec2>(o, o, to, seconds, [](Object& x) { return x.rect().worldPosition(); },
                            [](Object& x, Vec2 v) { x.rect().setWorldPosition(v); });
}

// The setter reads y again at every write and changes only x, so a MoveX and a MoveY can run on
// the same object together. Capturing y once would make each undo the other's progress.
Tween MoveX(Object& o, float to, float seconds) {
  return Make<Object, float>(o, o, to, seconds, [](Object& x) { return x.rect().localPosition().x; },
                             [](Object& x, float v) { x.rect().setLocalPosition({v, x.rect().localPosition().y}); });
}

Tween MoveY(Object& o, float to, float seconds) {
  return Make<Object, float>(o, o, to, seconds, [](Object& x) { return x.rect().localPosition().y; },
                             [](Object& x, float v) { x.rect().setLocalPosition({x.rect().localPosition().x, v}); });
}

Tween Scale(Object& o, float to, float seconds) { return Scale(o, Vec2{to, to}, seconds); }

Tween Scale(Object& o, Vec2 to, float seconds) {
  return Make<Object, Vec2>(o, o, to, seconds, [](Object& x) { return x.rect().localScale(); },
                            [](Object& x, Vec2 v) { x.rect().setLocalScale(v); });
}

Tween Rotate(Object& o, float degrees, float seconds) {
  return Make<Object, float>(o, o, degrees, seconds, [](Object& x) { return x.rect().localRotation(); },
                             [](Object& x, float v) { x.rect().setLocalRotation(v); });
}

Tween Size(Object& o, Vec2 to, float seconds) {
  return Make<Object, Vec2>(o, o, to, seconds, [](Object& x) { return x.rect().sizeDelta(); },
                            [](Object& x, Vec2 v) { x.rect().setSizeDelta(v); });
}

Tween MovePath(Object& o, std::vector<Vec2> points, float seconds, PathType type, int subdivisions,
               PathSpace space) {
  return Manager().add(
      std::make_shared<detail::PathTween>(o, std::move(points), Seconds(seconds), type, subdivisions, space));
}

// With reduced motion a shake or punch keeps its length and callbacks but does not move.
Tween ShakeRotation(Object& o, float seconds, float strength, int vibrato, float randomness, bool fadeOut) {
  // Cleaned before Swings() uses it, since rounding a NaN or infinite product gives no usable
  // count.
  seconds = Seconds(seconds);
  if (ReducedMotion()) strength = 0;
  // The swing count and the random draws are fixed here, at the call, not when the tween starts.
  // Half a second at vibrato 10 gives 5 swings. An angle is a single number, so the strength goes
  // in x and y stays 0.
  auto offsets = detail::ShakeOffsets({strength, 0}, Swings(vibrato, seconds), randomness, fadeOut, true,
                                      Runtime::current().random());
  return Manager().add(
      std::make_shared<detail::OffsetTween>(o, detail::OffsetChannel::Rotation, std::move(offsets), seconds));
}

Tween ShakePosition(Object& o, float seconds, Vec2 strength, int vibrato, float randomness, bool fadeOut) {
  seconds = Seconds(seconds);
  if (ReducedMotion()) strength = {0, 0};
  auto offsets = detail::ShakeOffsets(strength, Swings(vibrato, seconds), randomness, fadeOut, false,
                                      Runtime::current().random());
  return Manager().add(
      std::make_shared<detail::OffsetTween>(o, detail::OffsetChannel::Position, std::move(offsets), seconds));
}

Tween PunchScale(Object& o, Vec2 punch, float seconds, int vibrato, float elasticity) {
  seconds = Seconds(seconds);
  if (ReducedMotion()) punch = {0, 0};
  auto offsets = detail::PunchOffsets(punch, Swings(vibrato, seconds), elasticity);
  return Manager().add(
      std::make_shared<detail::OffsetTween>(o, detail::OffsetChannel::Scale, std::move(offsets), seconds));
}

Tween Pop(Object& o, float scale, float seconds) {
  if (!ReducedMotion()) return Scale(o, scale, seconds);
  // Reduced motion: the object takes its size at once and fades in (or, leaving, out).
  FadeGroup& group = o.getOrAdd<FadeGroup>();
  // Scales up to 0.001 count as leaving, so a caller may pass a tiny value instead of exactly 0.
  // The scale is not written in this case: the object keeps its size while it fades out.
  if (scale <= 0.001f) return Fade(group, 0, std::min(seconds, kReducedMotionFade));
  o.rect().setLocalScale(scale);
  // The fade reads its start value only when it starts, in a later frame. Setting alpha to 0 now
  // gives it that start and keeps the object from showing at full size before then.
  group.setAlpha(0);
  return Fade(group, 1, std::min(seconds, kReducedMotionFade));
}

Tween Fade(Graphic& g, float alpha, float seconds) {
  return Make<Graphic, float>(g, g.object(), alpha, seconds, [](Graphic& x) { return x.alpha(); },
                              [](Graphic& x, float v) { x.setAlpha(v); });
}

Tween Fade(FadeGroup& g, float alpha, float seconds) {
  return Make<FadeGroup, float>(g, g.object(), alpha, seconds, [](FadeGroup& x) { return x.alpha(); },
                                [](FadeGroup& x, float v) { x.setAlpha(v); });
}

Tween ColorTo(Graphic& g, Color color, float seconds) {
  return Make<Graphic, Color>(g, g.object(), color, seconds, [](Graphic& x) { return x.color(); },
                              [](Graphic& x, Color v) { x.setColor(v); });
}

Tween Fill(Image& image, float amount, float seconds) {
  return Make<Image, float>(image, image.object(), amount, seconds, [](Image& x) { return x.fillAmount(); },
                            [](Image& x, float v) { x.setFillAmount(v); });
}

// Both ends are given, so there is no property to read and Make() is not used. A null owner leaves
// the tween belonging to nothing, and an empty onValue is skipped at each step.
Tween Value(float from, float to, float seconds, std::function<void(float)> onValue, Object* owner) {
  auto entry = std::make_shared<detail::ValueTween>(from, to, Seconds(seconds), std::move(onValue));
  entry->setTarget(owner);
  return Manager().add(std::move(entry));
}

// The wait is the duration of a plain entry whose apply() writes nothing, and fn is its completion
// callback. Killing the tween therefore drops the call, while completing it runs fn early. Even
// with 0 seconds fn does not run inside this function, because the manager first steps the entry
// in a later advance.
Tween DelayedCall(float seconds, std::function<void()> fn, Object* owner) {
  auto entry = std::make_shared<detail::TweenEntry>();
  entry->duration = Seconds(seconds);
  entry->onComplete = std::move(fn);
  entry->setTarget(owner);
  return Manager().add(std::move(entry));
}

Sequence NewSequence(Object* owner) {
  auto entry = std::make_shared<detail::SequenceEntry>();
  entry->setTarget(owner);
  // Taken before the entry is moved away. The manager holds the owning pointer, so the Sequence
  // handle does not keep the entry alive.
  std::weak_ptr<detail::TweenEntry> weak = entry;
  Manager().add(std::move(entry));
  return Sequence(std::move(weak));
}

int KillTweensOf(const Object& target, bool complete) { return Manager().killTweensOf(target, complete); }
// Tweens inside a sequence that only target the object are still killed, not completed; only
// top-level matches jump to their end.
int CompleteTweensOf(const Object& target) { return Manager().killTweensOf(target, true); }
int PauseTweensOf(const Object& target) { return Manager().pauseTweensOf(target); }
int PlayTweensOf(const Object& target) { return Manager().playTweensOf(target); }
bool IsTweening(const Object& target) { return Manager().isTweening(target); }
int KillById(std::string_view id, bool complete) { return Manager().killById(id, complete); }
size_t ActiveCount() { return Manager().activeCount(); }

}  // namespace platform::tween
