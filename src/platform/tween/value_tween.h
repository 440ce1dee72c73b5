#pragma once
// A number that runs from one value to another, handed to a callback every step
// (counters, custom animations). It belongs to an owner object if given one.

#include <functional>

#include "platform/tween/property_tween.h"

namespace platform::detail {

class ValueTween final : public TweenEntry {
 public:
  ValueTween(float from, float to, float seconds, std::function<void(float)> onValue)
      : from_(from), to_(to), onValue_(std::move(onValue)) {
    duration = seconds;
  }
  bool setFromValue(float v) override { from_ = v; return true; }

 protected:
  void apply(float progress) override {
    if (onValue_) onValue_(Mix(from_, to_, progress));
  }

 private:
  float from_, to_;
  std::function<void(float)> onValue_;
};

}  // namespace platform::detail
