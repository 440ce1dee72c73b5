#pragma once
// The coin burst: coins cloned from a sample coin fly one after another along a curve
// from the first control point, bent towards the second, to the third (the coin
// counter). The curve is a quadratic Bezier curve sampled into `_segmentNum` points and
// recomputed every frame from where the control points stand, so a coin launched later
// follows them if they move. With the defaults six coins leave 0.1 s apart, half a second
// after the effect appears; the effect removes itself 1.3 s after the last launch.
//
// Layout values: _segmentNum (1..50), sampleCoins, controlPoints [three refs], numCount.

#include <array>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace economy {

class goldAction : public platform::Component {
 public:
  const char* typeName() const override { return "goldAction"; }

  static constexpr int kMaxSegments = 50;

  int _segmentNum = kMaxSegments;
  platform::Weak<platform::Object> sampleCoins;
  std::array<platform::Weak<platform::Object>, 3> controlPoints;
  // The flight path in world units; the first `_segmentNum` entries are used.
  std::array<platform::Vec2, kMaxSegments> path{};
  int numCount = 6;

  // Launches the burst 1 s from now; `num` is not used.
  void startCoinsAction(int num);
  // Recomputes the path from the control points' world positions.
  void computePath();

  void load(const platform::Properties& props) override;
  void Start() override;
  void Update(float dt) override;

 private:
  void launchCoin();
};

}  // namespace economy
