#pragma once
// Shakes and punches: an object's rotation, position or scale moves through a row of
// offsets from where it stood when the tween started and comes back to exactly that
// value at the end. The offsets are made when the tween is created.

#include <vector>

#include "platform/random.h"
#include "platform/tween/tween_entry.h"

namespace platform::detail {

enum class OffsetChannel {
  Rotation,  // degrees (x of each offset)
  Position,  // anchored position, layout units
  Scale,
};

class OffsetTween final : public TweenEntry {
 public:
  // `offsets` start and end with zero and are spread evenly over the duration.
  OffsetTween(Object& target, OffsetChannel channel, std::vector<Vec2> offsets, float seconds);

 protected:
  void begin() override;
  void apply(float progress) override;

 private:
  Vec2 read(Object& o) const;
  void write(Object& o, Vec2 v) const;

  Weak<Object> object_;
  OffsetChannel channel_;
  std::vector<Vec2> offsets_;
  Vec2 base_;
};

// Offsets of a shake: `count` swings in turn to either side, each up to `strength`,
// shrinking towards the end with fadeOut. Randomness (0..180 degrees) varies the
// direction of each swing (and, with one axis, its size).
std::vector<Vec2> ShakeOffsets(Vec2 strength, int count, float randomness, bool fadeOut, bool oneAxis,
                               Random& random);
// Offsets of a punch: out by `punch`, back past the start by `punch * elasticity`,
// each swing smaller than the last.
std::vector<Vec2> PunchOffsets(Vec2 punch, int count, float elasticity);

}  // namespace platform::detail
