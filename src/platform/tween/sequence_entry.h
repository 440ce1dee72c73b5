#pragma once
// A sequence as the manager owns it: children placed on a timeline by start time.
// Playing forwards steps every child that has begun, in order of start time (ties in
// the order they were added), each by exactly the time it has been running this
// step, so chained children lose nothing and a child that begins where another ends
// picks up its end value. Playing backwards (odd loops of a yoyo) shows the children
// at the mirrored time without running their callbacks.

#include <memory>
#include <vector>

#include "platform/tween/tween_entry.h"

namespace platform::detail {

class SequenceEntry final : public TweenEntry {
 public:
  SequenceEntry() { ease = EaseFunctionOf(Ease::Linear); }

  // Places a child at `start` seconds. The child must not have started.
  void add(std::shared_ptr<TweenEntry> child, float start);
  // Lengthens the sequence by an empty stretch at its end or its start.
  void appendInterval(float seconds);
  void prependInterval(float seconds);
  // Where the last child or interval was placed (join puts the next one there too).
  float lastStart() const { return lastStart_; }

  bool isSequence() const override { return true; }
  void end() override;
  bool killInside(const Object* object) override;
  bool tweensInside(const Object* object) const override;

 protected:
  void begin() override;
  void play(float p0, float p1) override;
  void loopStarted() override;
  void show(int loopIndex, float pos) override;
  void rewound() override;

 private:
  struct Child {
    std::shared_ptr<TweenEntry> entry;
    float start;
  };
  float childEnd(const Child& c) const { return c.start + c.entry->totalLength(); }
  void seekChildren(float t);

  std::vector<Child> children_;
  float intervalEnd_ = 0;  // end of the last interval (a sequence may end in one)
  float lastStart_ = 0;
};

}  // namespace platform::detail
