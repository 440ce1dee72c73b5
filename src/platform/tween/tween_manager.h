#pragma once
// Owner of every running tween; the runtime advances it once per frame.

#include <cstddef>

namespace platform {

class TweenManager {
 public:
  // Advances all tweens: scaled ones by dt, unscaled ones by unscaledDt.
  void advance(float dt, float unscaledDt);
  size_t activeCount() const;
  void killAll();
};

}  // namespace platform
