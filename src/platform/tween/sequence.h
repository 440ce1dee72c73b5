#pragma once
// A handle onto a sequence: tweens, pauses and calls laid out on one timeline.
//
//   Sequence s = tween::NewSequence(&card);
//   s.append(tween::Scale(card, 1.2f, 0.1f))
//    .join(tween::Fade(*img, 1, 0.1f))        // runs with the scale
//    .appendInterval(0.5f)
//    .appendCallback([] { ... })
//    .append(tween::Scale(card, 1, 0.1f));
//   s.setLoops(-1);
//
// Children must be added in the frame the sequence is made, before it starts, and
// must not have started themselves; the sequence then plays them (their own handles
// stay valid). Loops: Restart and Yoyo (played backwards without callbacks).
// Set a child up (delay, loops) before adding it: later children are placed after
// the length it had when it was added.

#include <functional>

#include "platform/tween/tween.h"

namespace platform {

namespace detail { class SequenceEntry; }

class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<detail::TweenEntry> entry) : Tween(std::move(entry)) {}

  // After everything added so far.
  Sequence& append(const Tween& tween);
  // At the same time as the last thing added.
  Sequence& join(const Tween& tween);
  // At `seconds` from the start of the sequence.
  Sequence& insert(float seconds, const Tween& tween);
  Sequence& appendInterval(float seconds);
  // Moves everything added so far later by `seconds`.
  Sequence& prependInterval(float seconds);
  Sequence& appendCallback(std::function<void()> fn);
  Sequence& insertCallback(float seconds, std::function<void()> fn);

 private:
  detail::SequenceEntry* editable(const char* what);
  void place(const Tween& tween, float at, const char* what);
};

}  // namespace platform
