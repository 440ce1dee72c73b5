#pragma once
// Owner of every running tween; the runtime advances it once per frame (after
// routines, before deferred destroys).
//
// The list follows the frame rules of the platform: a tween made during a frame
// (in an update, in another tween's callback) starts advancing in the next frame;
// ended tweens are only marked and are swept after the pass, so the order of
// callbacks is the order the tweens were made in, and callbacks may make, kill or
// complete tweens at any time. Game code reaches it through the functions in
// platform/tween/tweens.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/tween/tween.h"

namespace platform {

class Object;

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Takes a new tween; it starts advancing in the next frame.
  Tween add(std::shared_ptr<detail::TweenEntry> entry);

  // Advances all tweens: scaled ones by dt, unscaled ones by unscaledDt.
  void advance(float dt, float unscaledDt);
  // Tweens and sequences not yet ended (those inside a sequence count as their sequence).
  size_t activeCount() const;
  void killAll();

  // Control by target: the object a tween moves, or the object carrying the graphic or
  // fade group it fades, or the owner of a value tween, delayed call or sequence.
  // Tweens inside a sequence that target the object are killed (never completed) and
  // the sequence plays on. Each returns how many tweens it reached.
  int killTweensOf(const Object& target, bool complete = false);
  int pauseTweensOf(const Object& target);
  int playTweensOf(const Object& target);
  bool isTweening(const Object& target) const;
  int killById(std::string_view id, bool complete = false);

 private:
  template <class Fn>
  int forEachTopLevel(Fn&& fn);
  uint64_t currentFrame() const;
  void admitPending(uint64_t frame);

  std::vector<std::shared_ptr<detail::TweenEntry>> active_;
  std::vector<std::shared_ptr<detail::TweenEntry>> pending_;  // made this frame
  uint64_t advances_ = 0;
};

}  // namespace platform
