#pragma once
// A handle onto a running tween. Handles are small values that point weakly at the
// tween the manager owns: every call on a handle whose tween has ended (completed,
// killed, or its target destroyed) does nothing, so code may keep handles around
// without checking them. Setters return the handle for chaining:
//
//   tween::Move(panel, {0, 40}, 0.3f).setEase(Ease::OutBack).setDelay(0.1f)
//       .onComplete([] { ... });
//
// Settings that shape how a tween starts (delay, relative, from) only count before it
// starts; the others may change at any time. A tween added to a sequence is played by
// the sequence: its own delay and loops still count, but pausing, completing and the
// time scale choice are the sequence's.

#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/tween/ease.h"

namespace platform {

namespace detail { class TweenEntry; }

enum class LoopType {
  Restart,      // every loop plays from the start to the end
  Yoyo,         // loops play forwards and backwards in turn
  Incremental,  // every loop continues from where the last one ended
};

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<detail::TweenEntry> entry) : entry_(std::move(entry)) {}

  Tween& setEase(Ease ease);
  Tween& setEase(EaseFunction ease);
  Tween& setDelay(float seconds);
  // n loops in all (1 plays once); -1 loops until killed.
  Tween& setLoops(int n, LoopType type = LoopType::Restart);
  // Unscaled tweens ignore the time scale (menus shown over a paused game).
  Tween& setUnscaled(bool unscaled = true);
  // The end value is taken as an offset from the start value.
  Tween& setRelative(bool relative = true);
  // Starts from this value instead of the current one. The target jumps to it at once,
  // so nothing shows the old value during a delay.
  Tween& setFrom(float value);
  Tween& setFrom(Vec2 value);
  Tween& setFrom(Color value);
  // Swaps the ends: the tween plays from the given value to the current one. The
  // target jumps to the given value at once.
  Tween& from();

  Tween& onStart(std::function<void()> fn);     // once, when the delay is over
  Tween& onUpdate(std::function<void()> fn);    // after every step
  Tween& onComplete(std::function<void()> fn);  // once, at the end (not when killed)
  Tween& setId(std::string id);

  // Ends the tween where it is, or (complete) at its end with its completion callback.
  void kill(bool complete = false);
  // Jumps to the end of the last loop (the current loop when endless) and ends.
  void complete();
  void pause();
  void play();

  bool isActive() const;   // not yet ended
  bool isPlaying() const;  // active and not paused
  // Seconds played, all loops counted, without the delay.
  float elapsed() const;
  // Seconds of one loop, without the delay.
  float duration() const;

 protected:
  friend class Sequence;
  detail::TweenEntry* live() const;  // the tween, or null once it has ended
  std::weak_ptr<detail::TweenEntry> entry_;
};

}  // namespace platform
