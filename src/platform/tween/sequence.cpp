/*
 * Checks each building call on a sequence handle and hands the accepted ones to the SequenceEntry
 * behind it. editable() finds that entry and refuses once it has started, and place() then vets
 * the child. Where a child goes is read from the entry at the time of the call, so the order of
 * calls shapes the timeline.
 */
#include "platform/tween/sequence.h"

#include "platform/log.h"
#include "platform/tween/sequence_entry.h"

namespace platform {

// A handle whose sequence has ended gives null without a log line; misuse of a live one is logged.
detail::SequenceEntry* Sequence::editable(const char* what) {
  auto* e = live();
  if (!e) return nullptr;
  if (!e->isSequence()) {
    log::error("tween: {} on a handle that is not a sequence", what);
    return nullptr;
  }
  if (e->started()) {
    log::error("tween: {} after the sequence started; ignored", what);
    return nullptr;
  }
  return static_cast<detail::SequenceEntry*>(e);
}

void Sequence::place(const Tween& tween, float at, const char* what) {
  auto* seq = editable(what);
  if (!seq) return;
  auto child = tween.entry_.lock();
  if (!child || child->ended()) {
    log::warn("tween: {} of a tween that has already ended; ignored", what);
    return;
  }
  // An entry has one parent and one clock, so it cannot be shared between two sequences.
  if (child->parent || child->started()) {
    log::error("tween: {} of a tween that is already playing; ignored", what);
    return;
  }
  // Climbs from this sequence to the outermost one. If A already sits in B, adding B to A meets B
  // on the way up and is refused; so is adding A to itself.
  for (detail::TweenEntry* p = seq; p; p = p->parent) {
    if (p == child.get()) {
      log::error("tween: {} would put a sequence inside itself; ignored", what);
      return;
    }
  }
  seq->add(std::move(child), at < 0 ? 0 : at);
}

Sequence& Sequence::append(const Tween& tween) {
  if (auto* seq = editable("append")) place(tween, seq->duration, "append");
  return *this;
}

Sequence& Sequence::join(const Tween& tween) {
  // After an interval the last start is where that interval began: a 2 second tween,
  // appendInterval(1) and join() place the new tween at 2, not 3.
  if (auto* seq = editable("join")) place(tween, seq->lastStart(), "join");
  return *this;
}

Sequence& Sequence::insert(float seconds, const Tween& tween) {
  place(tween, seconds, "insert");
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  if (auto* seq = editable("appendInterval"); seq && seconds > 0) seq->appendInterval(seconds);
  return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
  // The last start moves along too, so a following join() still meets the last thing added.
  if (auto* seq = editable("prependInterval"); seq && seconds > 0) seq->prependInterval(seconds);
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
  if (auto* seq = editable("appendCallback")) insertCallback(seq->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::insertCallback(float seconds, std::function<void()> fn) {
  auto* seq = editable("insertCallback");
  if (!seq) return *this;
  // A bare entry without a target, whose completion is the call. Rewinding lets it finish again,
  // so the call runs once in each forward loop of the sequence.
  auto call = std::make_shared<detail::TweenEntry>();
  call->onComplete = std::move(fn);
  seq->add(std::move(call), seconds < 0 ? 0 : seconds);
  return *this;
}

}  // namespace platform
