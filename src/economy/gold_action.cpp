/*
 * A chain of timed calls launches the coins: each launchCoin clones the sample, starts its tweens,
 * lowers the count and schedules the next call, until the count is used up and the object is
 * destroyed. Update refreshes the shared path meanwhile, and each coin takes its own copy at
 * launch.
 */
#include "economy/gold_action.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/tween/tweens.h"

namespace economy {

using platform::Object;
using platform::Vec2;
namespace tween = platform::tween;

namespace {

constexpr float kFirstLaunchDelay = 0.5f;
constexpr float kLaunchInterval = 0.1f;
constexpr float kFlightSeconds = 1.0f;
constexpr float kCleanUpDelay = 1.3f;

}  // namespace

void goldAction::load(const platform::Properties& props) {
  _segmentNum = props.integer("_segmentNum", _segmentNum);
  // The number is both a divisor and an index limit in computePath: 0 would divide by zero and 51
  // would write past `path`.
  if (_segmentNum < 1 || _segmentNum > kMaxSegments) {
    platform::log::error("goldAction: _segmentNum {} is outside 1..{}", _segmentNum, kMaxSegments);
    _segmentNum = std::clamp(_segmentNum, 1, kMaxSegments);
  }
  sampleCoins = props.object("sampleCoins");
  const auto points = props.objects("controlPoints");
  for (size_t i = 0; i < controlPoints.size() && i < points.size(); ++i) controlPoints[i] = points[i];
  numCount = props.integer("numCount", numCount);
}

void goldAction::Start() {
  computePath();
  Invoke("launchCoin", kFirstLaunchDelay, [this] { launchCoin(); });
}

void goldAction::Update(float) { computePath(); }

void goldAction::startCoinsAction(int) {
  Invoke("launchCoin", 1.0f, [this] { launchCoin(); });
}

void goldAction::computePath() {
  Object* p0 = controlPoints[0].get();
  Object* p1 = controlPoints[1].get();
  Object* p2 = controlPoints[2].get();
  // If a control point is gone, the path keeps its last computed values.
  if (!p0 || !p1 || !p2) return;
  const Vec2 a = p0->rect().worldPosition(), b = p1->rect().worldPosition(), c = p2->rect().worldPosition();
  for (int i = 0; i < _segmentNum; ++i) {
    // With 50 segments t runs from 0.02 to 1, so the path ends exactly on the third point and
    // leaves out the first. At t = 0.5 the weights are 0.25, 0.5 and 0.25.
    const float t = float(i + 1) / float(_segmentNum);
    const float u = 1 - t;
    path[i] = a * (u * u) + b * (2 * u * t) + c * (t * t);
  }
}

void goldAction::launchCoin() {
  if (numCount < 1) {
    // Reached 0.1 s after the last coin left. Its tweens take 1.1 s, so they end before the object
    // goes.
    Object::Destroy(&object(), kCleanUpDelay);
    return;
  }
  Object* sample = sampleCoins.get();
  if (!sample) {
    platform::log::error("goldAction: there is no sample coin");
    Object::Destroy(&object());
    return;
  }
  Object* coin = Object::Instantiate(*sample, sample->parent());
  coin->rect().setWorldPosition(sample->rect().worldPosition());
  coin->rect().setLocalRotation(0);
  coin->setActive(true);
  coin->rect().setLocalScale(0.8f);
  // The points are copied here, so later recomputing does not bend the course of a coin in flight.
  tween::MovePath(*coin, std::vector<Vec2>(path.begin(), path.begin() + _segmentNum), kFlightSeconds,
                  platform::PathType::CatmullRom, 10, platform::PathSpace::World)
      .setEase(platform::Ease::OutQuad);
  // The coin grows from 0.8 to 1.1 during the flight, then settles at 1.0 in 0.1 s.
  tween::NewSequence(coin)
      .append(tween::Scale(*coin, 1.1f, kFlightSeconds))
      .append(tween::Scale(*coin, 1.0f, 0.1f));
  --numCount;
  Invoke("launchCoin", kLaunchInterval, [this] { launchCoin(); });
}

}  // namespace economy
