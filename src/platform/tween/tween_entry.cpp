/*
 * Advances one tween through waiting, playing, finished and ended. step() and complete() both lead
 * into run(), which spends the given time on the delay and then loop by loop, calling the virtual
 * hooks and user callbacks on the way. Callbacks may kill or complete the tween, so run() consults
 * afterCallback() before it goes on. A sequence also uses rewind() and showAt() to replay a child
 * or show it at a given time.
 */
#include "platform/tween/tween_entry.h"

#include <climits>
#include <cmath>
#include <limits>

#include "platform/log.h"

namespace platform::detail {
namespace {
constexpr float kForever = std::numeric_limits<float>::infinity();
}

void TweenEntry::setTarget(Object* target) {
  target_ = target;
  targetKey_ = target;
}

float TweenEntry::totalLength() const {
  if (loops < 0) return kForever;
  // The delay counts once, not per loop: 0.5 + 2 * 3 loops = 6.5 seconds.
  return delay + duration * static_cast<float>(loops);
}

void TweenEntry::step(float dt) {
  if (finishedOrEnded()) return;
  if (!targetAlive()) {
    end();
    return;
  }
  // A callback may step the same tween again; only the outermost call clears the flag.
  bool outer = !stepping_;
  stepping_ = true;
  run(dt);
  if (outer) stepping_ = false;
}

void TweenEntry::complete() {
  if (finishedOrEnded()) return;
  if (!targetAlive()) {
    end();
    return;
  }
  if (stepping_) {  // asked from one of its own callbacks: finish once they return
    completeRequested_ = true;
    return;
  }
  // Makes the current loop the last, so infinite time has an end to reach.
  if (loops < 0) loops = loop_ + 1;
  step(kForever);
}

// Returns false when run() must stop. A pending completion instead raises the caller's dt to
// infinity, which carries run() through the remaining loops.
bool TweenEntry::afterCallback(float& dt) {
  if (ended()) return false;
  if (completeRequested_) {
    completeRequested_ = false;
    if (loops < 0) loops = loop_ + 1;
    dt = kForever;
  }
  return true;
}

void TweenEntry::run(float dt) {
  if (waited_ < delay) {
    float need = delay - waited_;
    if (dt < need) {
      waited_ += dt;
      return;
    }
    // Time beyond the delay is played at once: with 0.1 left to wait, a step of 0.3 plays 0.2.
    dt -= need;
    waited_ = delay;
  }
  if (stage_ == Stage::waiting) {
    stage_ = Stage::playing;
    begin();
    if (onStart) onStart();
    if (!afterCallback(dt)) return;
  }
  if (dt == kForever && loops < 0) loops = loop_ + 1;  // playing to the end of an endless tween
  for (;;) {
    // With duration 1, position 0.8 and a step of 0.5, the loop ends after 0.2 and the next one
    // receives the other 0.3. Infinite time stays infinite after the subtraction.
    float room = duration - pos_;
    if (dt < room) {
      float p0 = pos_;
      pos_ += dt;
      play(p0, pos_);
      if (!afterCallback(dt)) return;
      if (onUpdate) onUpdate();
      if (!afterCallback(dt)) return;
      if (dt < kForever) return;
      continue;  // a completion was asked for: play on to the end
    }
    dt -= room;
    play(pos_, duration);
    pos_ = duration;
    if (!afterCallback(dt)) return;
    if (loops < 0 || loop_ + 1 < loops) {
      // A loop without length uses up no time, so repeating it endlessly would never leave this
      // for loop.
      if (duration <= 0) {
        log::warn("tween: endless loops of a zero-length tween; it ends after one loop");
        loops = loop_ + 1;
      } else {
        ++loop_;
        pos_ = 0;
        loopStarted();
        if (!afterCallback(dt)) return;
        continue;
      }
    }
    // Set before the callbacks, so a complete() from inside them does nothing.
    stage_ = Stage::finished;
    if (onUpdate) onUpdate();
    if (ended()) return;  // killed from its own update: no completion
    // A child stays merely finished, because its sequence may rewind it for another loop.
    if (!parent) stage_ = Stage::ended;
    if (onComplete) onComplete();
    return;
  }
}

void TweenEntry::rewind() {
  waited_ = 0;
  pos_ = 0;
  loop_ = 0;
  // Goes back to playing, not waiting, so begin() and onStart do not run a second time. An ended
  // tween stays ended.
  if (stage_ == Stage::finished) stage_ = Stage::playing;
  completeRequested_ = false;
  rewound();
}

void TweenEntry::showAt(float localTime) {
  // Before begin() there are no start values to show.
  if (!started()) return;
  float t = std::max(localTime - delay, 0.0f);
  int lastLoop = loops < 0 ? INT_MAX : std::max(loops - 1, 0);
  int index = lastLoop;
  float pos = duration;
  // With delay 0.5, duration 2 and 3 loops, local time 5 gives t = 4.5: loop index 2 at 0.5. From
  // the total length onwards the last loop is shown at its end.
  if (duration > 0 && t < duration * static_cast<float>(lastLoop + 1)) {
    index = static_cast<int>(t / duration);
    pos = t - duration * static_cast<float>(index);
    if (index > lastLoop) { index = lastLoop; pos = duration; }
  }
  show(index, pos);
}

float TweenEntry::progressAt(int loopIndex, float pos) const {
  float t = duration > 0 ? pos / duration : 1;
  // Mirrored before easing, so an odd loop runs back along the same curve.
  if (loopType == LoopType::Yoyo && (loopIndex & 1)) t = 1 - t;
  float eased = ease(t);
  // Loop index 2 at eased 0.25 gives 2.25, continuing past the earlier loops.
  if (loopType == LoopType::Incremental) eased += static_cast<float>(loopIndex);
  return eased;
}

}  // namespace platform::detail
