#include "platform/tween/sequence_entry.h"

#include <algorithm>
#include <limits>

#include "platform/log.h"

namespace platform::detail {
namespace {
constexpr float kForever = std::numeric_limits<float>::infinity();

// A child of a sequence has to end, or the sequence never would.
void MakeFinite(TweenEntry& child) {
  if (child.loops < 0) {
    log::warn("tween: endless loops inside a sequence play once");
    child.loops = 1;
  }
}
}  // namespace

void SequenceEntry::add(std::shared_ptr<TweenEntry> child, float start) {
  MakeFinite(*child);
  child->parent = this;
  child->rewind();
  auto at = std::upper_bound(children_.begin(), children_.end(), start,
                             [](float s, const Child& c) { return s < c.start; });
  Child placed{std::move(child), start};
  duration = std::max(duration, childEnd(placed));
  children_.insert(at, std::move(placed));
  lastStart_ = start;
}

void SequenceEntry::appendInterval(float seconds) {
  lastStart_ = duration;
  duration += seconds;
  intervalEnd_ = duration;
}

void SequenceEntry::prependInterval(float seconds) {
  for (Child& c : children_) c.start += seconds;
  duration += seconds;
  intervalEnd_ += seconds;
  lastStart_ += seconds;
}

void SequenceEntry::end() {
  TweenEntry::end();
  for (Child& c : children_) c.entry->end();
}

bool SequenceEntry::killInside(const Object* object) {
  bool any = false;
  for (Child& c : children_) {
    if (c.entry->ended()) continue;
    if (c.entry->targets(object)) {
      c.entry->end();
      any = true;
    } else if (c.entry->killInside(object)) {
      any = true;
    }
  }
  return any;
}

bool SequenceEntry::tweensInside(const Object* object) const {
  for (const Child& c : children_)
    if (!c.entry->ended() && (c.entry->targets(object) || c.entry->tweensInside(object))) return true;
  return false;
}

void SequenceEntry::begin() {
  // Children may have been changed after they were added; the timeline follows them.
  float length = intervalEnd_;
  for (Child& c : children_) {
    MakeFinite(*c.entry);
    length = std::max(length, childEnd(c));
  }
  duration = length;
}

void SequenceEntry::play(float p0, float p1) {
  if (playingBackwards()) {
    seekChildren(duration - p1);
    return;
  }
  // At the end of a loop every child plays out whatever rounding left of it.
  bool atEnd = p1 >= duration;
  for (Child& c : children_) {
    if (c.start > p1) break;
    TweenEntry& child = *c.entry;
    if (child.finishedOrEnded()) continue;
    child.step(atEnd ? kForever : p1 - std::max(p0, c.start));
    if (ended()) return;  // a child's callback ended the sequence
  }
}

void SequenceEntry::loopStarted() {
  if (playingBackwards()) return;  // the children stand at their ends; play() walks back
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) it->entry->rewind();
  seekChildren(0);
}

void SequenceEntry::show(int loopIndex, float pos) {
  bool backwards = loopType == LoopType::Yoyo && (loopIndex & 1);
  seekChildren(backwards ? duration - pos : pos);
}

void SequenceEntry::rewound() {
  for (Child& c : children_) c.entry->rewind();
}

void SequenceEntry::seekChildren(float t) {
  // Children that have not begun at t show their start first, latest first, then the
  // others in order, so on a shared target the child that began last wins.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (it->start <= t) continue;
    if (!it->entry->targetAlive()) it->entry->end();
    it->entry->showAt(0);
  }
  for (Child& c : children_) {
    if (c.start > t) break;
    if (!c.entry->targetAlive()) c.entry->end();
    c.entry->showAt(t - c.start);
  }
}

}  // namespace platform::detail
