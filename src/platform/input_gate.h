#pragma once
// Lets one press through, then stays closed for the given delay, so that a double tap
// acts once. Runs on the game clock (unscaled, so a paused game still unlocks).

namespace platform {

class InputGate {
 public:
  // True when input may act now; closes the gate for `lockSeconds` when it says yes.
  bool tryPass(float now, float lockSeconds = 0.5f) {
    if (now < openAt_) return false;
    openAt_ = now + lockSeconds;
    return true;
  }
  // Closes the gate for `lockSeconds` from now, whatever its state.
  void close(float now, float lockSeconds = 0.5f) { openAt_ = now + lockSeconds; }
  bool isOpen(float now) const { return now >= openAt_; }

 private:
  float openAt_ = 0;
};

}  // namespace platform
