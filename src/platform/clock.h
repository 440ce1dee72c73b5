#pragma once
// The one frame clock. Game time is scaled by timeScale; unscaled time is real frame time
// (or simulated frame time when headless).

#include <cstdint>

namespace platform {

struct Clock {
  float time = 0;               // scaled seconds since start
  float deltaTime = 0;          // scaled seconds of the current frame
  float unscaledTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  uint64_t frameCount = 0;
  int targetFrameRate = 60;
};

}  // namespace platform
