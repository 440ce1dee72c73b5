#pragma once
// The time bar of the timed mode as arithmetic. The bar drains from the width of the time
// it was last set to, to nothing, over that many seconds, along the game's default ease
// (fast at first, slow at the end). Every cleared line sets it again to the seconds it
// shows plus five (never above the full bar). Time is counted in whole microseconds, so a
// replay drains exactly as the game did.

#include <cstdint>

namespace board::model {

class TimeBar {
 public:
  static constexpr int kFullSeconds = 60;      // the full bar
  static constexpr int kStartSeconds = 47;     // a new game's bar
  static constexpr int kSecondsPerLine = 5;
  static constexpr float kFullWidth = 352;     // layout units of a full bar

  TimeBar() = default;
  // The bar as it was when its drain last (re)started `setTo` seconds, `elapsedUs` ago.
  TimeBar(int setTo, int64_t elapsedUs);

  // Drains for `us` microseconds.
  void drain(int64_t us);
  // Adds `seconds` to what the bar shows, and restarts the drain from there.
  void add(int seconds);
  // Sets the bar to `seconds` and restarts the drain (a new game, a restart).
  void restart(int seconds);

  bool empty() const;
  // The bar's width in layout units.
  float width() const;
  // The whole seconds the bar shows (its width as a share of the full bar's seconds).
  int shownSeconds() const;
  // The real time left before the bar is empty, in microseconds.
  int64_t leftUs() const;

  int setTo() const { return setTo_; }
  int64_t elapsedUs() const { return elapsedUs_; }
  friend bool operator==(const TimeBar&, const TimeBar&) = default;

 private:
  float shownShare() const;  // width as a share of the full bar
  int setTo_ = kStartSeconds;
  int64_t elapsedUs_ = 0;
};

}  // namespace board::model
