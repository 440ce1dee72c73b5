/*
 * Keeps the bar as two numbers, the seconds it was last set to and the microseconds drained since,
 * and derives the width, the seconds shown and the real time left from them on demand. Draining
 * moves the second number and stops it at the end of the set time. Both eased getters test for
 * empty first, since a bar set to 0 would divide by zero.
 */
#include "board/model/time_bar.h"

#include <algorithm>

#include "platform/tween/ease.h"

namespace board::model {

TimeBar::TimeBar(int setTo, int64_t elapsedUs)
    : setTo_(std::clamp(setTo, 0, kFullSeconds)), elapsedUs_(std::max<int64_t>(0, elapsedUs)) {}

void TimeBar::drain(int64_t us) {
  if (us > 0 && !empty()) elapsedUs_ = std::min(elapsedUs_ + us, int64_t(setTo_) * 1'000'000);
}

// Builds on the eased seconds shown, not on leftUs(). At 58 shown, adding 5 gives 63, which
// restart() cuts to 60.
void TimeBar::add(int seconds) { restart(shownSeconds() + seconds); }

void TimeBar::restart(int seconds) {
  setTo_ = std::clamp(seconds, 0, kFullSeconds);
  elapsedUs_ = 0;
}

bool TimeBar::empty() const { return elapsedUs_ >= int64_t(setTo_) * 1'000'000; }

float TimeBar::shownShare() const {
  if (empty()) return 0;
  const float progress = float(double(elapsedUs_) / (double(setTo_) * 1e6));
  const float start = float(setTo_) / float(kFullSeconds);
  return start * (1 - platform::ApplyEase(platform::kDefaultEase, progress));
}

float TimeBar::width() const { return kFullWidth * shownShare(); }

int TimeBar::shownSeconds() const {
  if (empty()) return 0;
  const double progress = double(elapsedUs_) / (double(setTo_) * 1e6);
  // In doubles, so that a bar just set to 42 shows 42, not 41.99.
  return int(double(setTo_) * (1 - double(platform::ApplyEase(platform::kDefaultEase, float(progress)))) + 1e-6);
}

int64_t TimeBar::leftUs() const { return std::max<int64_t>(0, int64_t(setTo_) * 1'000'000 - elapsedUs_); }

}  // namespace board::model
