#pragma once
// The tween itself, as the manager owns it (internal to the tween library; game code
// uses the Tween handle). One entry plays a timeline of `loops` loops of `duration`
// seconds after `delay` seconds. Subclasses say what a point of the timeline does to
// their target: property tweens write a value, sequences play their children.
//
// Time only moves forwards through step(): it consumes the delay, starts the tween
// (start values are captured then) and plays loops. A sequence steps each child by its
// place on the sequence's own timeline, so chained steps lose no time between them.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/weak.h"

namespace platform::detail {

class TweenEntry {
 public:
  TweenEntry() = default;
  virtual ~TweenEntry() = default;
  TweenEntry(const TweenEntry&) = delete;
  TweenEntry& operator=(const TweenEntry&) = delete;

  // The object the tween belongs to; the tween ends when it is destroyed. Null for
  // tweens that belong to nothing.
  void setTarget(Object* target);
  bool hasTarget() const { return targetKey_ != nullptr; }
  bool targets(const Object* object) const { return targetKey_ == object && target_.get() == object; }
  bool targetAlive() const { return !targetKey_ || target_.get(); }

  // Advances by dt seconds (infinity plays to the end).
  void step(float dt);
  // Plays to the end of the last loop (of the current loop when endless) and ends.
  void complete();
  // Ends without further callbacks.
  void kill() { end(); }
  virtual void end() { stage_ = Stage::ended; }

  // Where the tween stands, in this order. A sequence rewinds a finished child to playing
  // for its next loop (its start values are kept); ended is for good, from any stage.
  enum class Stage {
    waiting,   // in its delay: start values not yet captured
    playing,   // delay over, start values captured
    finished,  // reached its end (inside a sequence: in the sequence's current loop)
    ended,     // over for good; the manager drops it
  };
  Stage stage() const { return stage_; }
  bool started() const { return stage_ == Stage::playing || stage_ == Stage::finished; }
  bool ended() const { return stage_ == Stage::ended; }
  bool finishedOrEnded() const { return stage_ == Stage::finished || stage_ == Stage::ended; }

  // Seconds of the whole timeline (delay and all loops); infinite when endless.
  float totalLength() const;
  float elapsed() const { return loop_ * duration + pos_; }

  // Sequence support: back to the start of the timeline, start values kept.
  void rewind();
  // Shows the timeline at `localTime` seconds without running callbacks (sequences
  // playing backwards). Does nothing before the tween has started once.
  void showAt(float localTime);

  virtual bool isSequence() const { return false; }
  // Ends every tween inside this one that targets `object`; true if any did.
  virtual bool killInside(const Object* object) { return false; }
  virtual bool tweensInside(const Object* object) const { return false; }

  // Typed start values; false when the tween has no value of that type.
  virtual bool setFromValue(float) { return false; }
  virtual bool setFromValue(Vec2) { return false; }
  virtual bool setFromValue(Color) { return false; }
  virtual bool swapEnds() { return false; }

  // Settings.
  float duration = 0;
  float delay = 0;
  int loops = 1;  // -1 endless
  LoopType loopType = LoopType::Restart;
  EaseFunction ease = EaseFunctionOf(kDefaultEase);
  bool unscaled = false;
  bool relative = false;
  bool paused = false;
  std::string id;
  std::function<void()> onStart, onUpdate, onComplete;

  // State.
  TweenEntry* parent = nullptr;  // the sequence playing it
  uint64_t createdFrame = 0;
  uint64_t createdAdvance = 0;

 protected:
  // Captures start values (the delay is over).
  virtual void begin() {}
  // Moves the current loop from p0 to p1 seconds. Property tweens write their value;
  // sequences play their children.
  virtual void play(float p0, float p1) { apply(progressAt(loop_, p1)); }
  // A new loop begins.
  virtual void loopStarted() {}
  // Shows loop `loopIndex` at `pos` seconds, without callbacks.
  virtual void show(int loopIndex, float pos) { apply(progressAt(loopIndex, pos)); }
  // Writes the value for eased progress (0 start, 1 end; beyond for overshoot and
  // incremental loops).
  virtual void apply(float progress) {}

  float progressAt(int loopIndex, float pos) const;
  int loop() const { return loop_; }
  bool playingBackwards() const { return loopType == LoopType::Yoyo && (loop_ & 1); }

 private:
  void run(float dt);
  bool afterCallback(float& dt);
  virtual void rewound() {}  // sequences rewind their children

  Stage stage_ = Stage::waiting;
  Weak<Object> target_;
  const Object* targetKey_ = nullptr;
  float waited_ = 0;      // seconds of the delay played
  float pos_ = 0;         // seconds into the current loop
  int loop_ = 0;
  bool stepping_ = false;
  bool completeRequested_ = false;
};

}  // namespace platform::detail
