/*
 * Forwards calls on a handle to the tween entry it weakly points at. Most go through live(), which
 * gives null for an ended entry and so turns the call into nothing. Setters that would come too
 * late or make no sense are logged and then dropped or corrected here, so the entry itself can
 * rely on its settings.
 */
#include "platform/tween/tween.h"

#include "platform/log.h"
#include "platform/tween/tween_entry.h"

namespace platform {

detail::TweenEntry* Tween::live() const {
  auto entry = entry_.lock();
  // The manager or the playing sequence keeps the entry alive past this call.
  return entry && !entry->ended() ? entry.get() : nullptr;
}

Tween& Tween::setEase(Ease ease) { return setEase(EaseFunctionOf(ease)); }

Tween& Tween::setEase(EaseFunction ease) {
  // A null function is dropped and the old curve stays, because the entry calls its curve without
  // checking it.
  if (auto* e = live(); e && ease) e->ease = ease;
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  if (auto* e = live()) {
    if (e->started()) log::warn("tween: delay set after the tween started; ignored");
    else e->delay = seconds > 0 ? seconds : 0;
  }
  return *this;
}

Tween& Tween::setLoops(int n, LoopType type) {
  auto* e = live();
  if (!e) return *this;
  // Only -1 means endless; 0 or -3 becomes 1.
  if (n == 0 || n < -1) {
    log::warn("tween: {} loops makes no sense; playing once", n);
    n = 1;
  }
  // An endless child would keep its sequence from ever reaching its end.
  if (n < 0 && e->parent) {
    log::warn("tween: endless loops inside a sequence play once");
    n = 1;
  }
  if (type == LoopType::Incremental && e->isSequence()) {
    log::warn("tween: sequences loop by restarting, not incrementally");
    type = LoopType::Restart;
  }
  e->loops = n;
  e->loopType = type;
  return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
  if (auto* e = live()) e->unscaled = unscaled;
  return *this;
}

Tween& Tween::setRelative(bool relative) {
  if (auto* e = live()) {
    if (e->started()) log::warn("tween: relative set after the tween started; ignored");
    else e->relative = relative;
  }
  return *this;
}

namespace {
template <class V>
void SetFrom(detail::TweenEntry* e, V value) {
  // A dead target is passed over first, so a false result here means the value type does not fit.
  if (e && e->targetAlive() && !e->setFromValue(value))
    log::error("tween: this tween has no start value of that type");
}
}  // namespace

Tween& Tween::setFrom(float value) { SetFrom(live(), value); return *this; }
Tween& Tween::setFrom(Vec2 value) { SetFrom(live(), value); return *this; }
Tween& Tween::setFrom(Color value) { SetFrom(live(), value); return *this; }

Tween& Tween::from() {
  if (auto* e = live(); e && e->targetAlive()) {
    // A property tween reads its relative flag during swapEnds(), so setRelative() has to come
    // before from(). At value 10 with a relative 5 it then plays from 15 to 10; set afterwards,
    // the flag changes nothing and it plays from 5 to 10.
    if (e->started()) log::warn("tween: from() after the tween started; ignored");
    else if (!e->swapEnds()) log::error("tween: this tween cannot play from its end value");
  }
  return *this;
}

Tween& Tween::onStart(std::function<void()> fn) {
  // Runs when the entry leaves its waiting stage, so a function set after that is not called.
  if (auto* e = live()) e->onStart = std::move(fn);
  return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
  if (auto* e = live()) e->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto* e = live()) e->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::setId(std::string id) {
  if (auto* e = live()) e->id = std::move(id);
  return *this;
}

void Tween::kill(bool complete) {
  auto* e = live();
  if (!e) return;
  // A child of a sequence stops where it stands even when completion is asked for, since its end
  // belongs to the sequence's timeline.
  if (complete && !e->parent) e->complete();  // ends it (or, from its own callback, right after)
  else e->kill();
}

void Tween::complete() {
  // Holding the shared pointer keeps the entry alive while complete() runs callbacks, which may
  // drop other owners.
  auto entry = entry_.lock();
  if (!entry || entry->ended()) return;
  if (entry->parent) {
    log::warn("tween: a tween inside a sequence completes with its sequence");
    return;
  }
  entry->complete();
}

void Tween::pause() {
  if (auto* e = live()) e->paused = true;
}

void Tween::play() {
  if (auto* e = live()) e->paused = false;
}

bool Tween::isActive() const {
  auto* e = live();
  // A target can die before the next step ends the entry, so its life is checked as well.
  return e && e->targetAlive();
}

bool Tween::isPlaying() const {
  auto* e = live();
  return e && e->targetAlive() && !e->paused;
}

float Tween::elapsed() const {
  // Locks directly instead of using live(), so an ended tween still reports its time for as long
  // as its entry exists.
  auto entry = entry_.lock();
  return entry ? entry->elapsed() : 0;
}

float Tween::duration() const {
  auto entry = entry_.lock();
  return entry ? entry->duration : 0;
}

}  // namespace platform
