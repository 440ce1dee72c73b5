/*
 * Plays shakes and punches as a value read once plus a changing offset. ShakeOffsets and
 * PunchOffsets build the row of offsets up front, so all randomness is settled before the tween
 * runs. begin() stores the current value of the channel in base_, and apply() blends two
 * neighbouring offsets and adds them to it. Because apply() always works from base_ and never from
 * the present value, steps do not build up error.
 */
#include "platform/tween/offset_tween.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {
namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Weight of swing i. With fadeOut and 4 swings it gives 1, 0.75, 0.5, 0.25. It divides by count,
// so both callers raise count to at least 1 first.
float Swing(int i, int count, bool fadeOut) {
  return fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
}
}  // namespace

OffsetTween::OffsetTween(Object& target, OffsetChannel channel, std::vector<Vec2> offsets, float seconds)
    : object_(&target), channel_(channel), offsets_(std::move(offsets)) {
  duration = seconds;
  ease = EaseFunctionOf(Ease::Linear);  // the offsets already shape the motion
  setTarget(&target);
  // apply() subtracts 1 and 2 from the size, which is unsigned and would wrap on a shorter row.
  // Two zero offsets leave the object where it stands.
  if (offsets_.size() < 2) offsets_.assign(2, Vec2{});
}

Vec2 OffsetTween::read(Object& o) const {
  switch (channel_) {
    case OffsetChannel::Rotation: return {o.rect().localRotation(), 0};
    case OffsetChannel::Position: return o.rect().anchoredPosition();
    case OffsetChannel::Scale: return o.rect().localScale();
  }
  return {};
}

void OffsetTween::write(Object& o, Vec2 v) const {
  switch (channel_) {
    case OffsetChannel::Rotation: o.rect().setLocalRotation(v.x); break;
    case OffsetChannel::Position: o.rect().setAnchoredPosition(v); break;
    case OffsetChannel::Scale: o.rect().setLocalScale(v); break;
  }
}

void OffsetTween::begin() {
  if (Object* o = object_.get()) base_ = read(*o);
}

void OffsetTween::apply(float progress) {
  Object* o = object_.get();
  if (!o) return;
  // Writes base_ alone, so the end value carries no rounding.
  if (progress <= 0 || progress >= 1) {
    write(*o, base_);
    return;
  }
  // With 5 offsets and progress 0.6, x is 2.4: 40 % of the way from offset 2 to offset 3. The cap
  // on i keeps i + 1 inside the row should x round up to the last index.
  float x = progress * static_cast<float>(offsets_.size() - 1);
  size_t i = std::min(static_cast<size_t>(x), offsets_.size() - 2);
  write(*o, base_ + Lerp(offsets_[i], offsets_[i + 1], x - static_cast<float>(i)));
}

std::vector<Vec2> ShakeOffsets(Vec2 strength, int count, float randomness, bool fadeOut, bool oneAxis,
                               Random& random) {
  count = std::max(count, 1);
  float jitter = std::clamp(randomness, 0.0f, 180.0f);
  std::vector<Vec2> out;
  out.reserve(static_cast<size_t>(count) + 2);
  out.push_back({});
  if (oneAxis) {
    float side = random.value01() < 0.5f ? -1.0f : 1.0f;
    for (int i = 0; i < count; ++i) {
      // A jitter of 180 shrinks a swing to as little as half its size, 90 to three quarters, and 0
      // leaves it full.
      float size = 1 - (jitter / 180.0f) * 0.5f * random.value01();
      out.push_back({side * strength.x * size * Swing(i, count, fadeOut), 0});
      side = -side;
    }
  } else {
    float angle = random.range(0.0f, 360.0f);
    for (int i = 0; i < count; ++i) {
      float s = Swing(i, count, fadeOut);
      out.push_back({std::cos(angle * kDegrees) * strength.x * s, std::sin(angle * kDegrees) * strength.y * s});
      // Half a turn sends the next swing to the opposite side, and jitter bends it away from that
      // line.
      angle += 180.0f + random.range(-jitter, jitter);
    }
  }
  out.push_back({});
  return out;
}

std::vector<Vec2> PunchOffsets(Vec2 punch, int count, float elasticity) {
  count = std::max(count, 1);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vec2> out;
  out.reserve(static_cast<size_t>(count) + 2);
  out.push_back({});
  for (int i = 0; i < count; ++i) {
    float s = Swing(i, count, true);
    // A punch of 10 with 4 swings and elasticity 0.5 gives 10, -3.75, 5, -1.25.
    out.push_back(i % 2 == 0 ? punch * s : punch * (-elasticity * s));
  }
  out.push_back({});
  return out;
}

}  // namespace platform::detail
