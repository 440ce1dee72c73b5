/*
 * Turns linear progress into eased progress. Each curve is a bare formula for t between 0 and 1;
 * EaseFunctionOf picks one by its enum value, wrapped in Exact, which takes care of the ends. A
 * caller can keep the returned function or go through ApplyEase, which looks it up on every call.
 */
#include "platform/tween/ease.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;          // overshoot of the back curves
// Each half of the in-out curve is drawn at half height, so it needs a larger constant to
// overshoot by the same tenth: about 0.2 before halving.
constexpr float kBackInOut = kBack * 1.525f;

float Linear(float t) { return t; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return 1 - (1 - t) * (1 - t); }
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }
float InCubic(float t) { return t * t * t; }
float OutCubic(float t) { float u = 1 - t; return 1 - u * u * u; }
float InOutCubic(float t) { float u = 1 - t; return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u; }
float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }
// Gives 2^-10, about 0.001, at t = 0, so it relies on Exact to start at zero.
float InExpo(float t) { return std::exp2(10 * t - 10); }
float OutExpo(float t) { return 1 - std::exp2(-10 * t); }
float InOutExpo(float t) {
  return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
}
// Dips to about -0.1 near t = 0.42, so users of the back curves must accept values outside 0 to 1.
float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float OutBack(float t) {
  float u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
  if (t < 0.5f) {
    float u = 2 * t;
    return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
  }
  float u = 2 * t - 2;
  return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}
// Four arcs of one parabola, each shifted to its own low point and raised so that neighbours meet
// at 1: at t = 2 / d the second gives 0.25 + 0.75.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
// A sine of period 0.3 dying away around 1; the 0.75 shift makes it -1 at t = 0, so the curve
// starts at 0.
float OutElastic(float t) {
  constexpr float c = 2 * kPi / 3;
  return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
}

// Wraps a curve so that its ends are exact whatever rounding the formula does.
template <EaseFunction F>
float Exact(float t) {
  // Progress outside the range is held at the end values too.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return F(t);
}

}  // namespace

EaseFunction EaseFunctionOf(Ease ease) {
  switch (ease) {
    case Ease::Linear: return Exact<Linear>;
    case Ease::InQuad: return Exact<InQuad>;
    case Ease::OutQuad: return Exact<OutQuad>;
    case Ease::InOutQuad: return Exact<InOutQuad>;
    case Ease::InCubic: return Exact<InCubic>;
    case Ease::OutCubic: return Exact<OutCubic>;
    case Ease::InOutCubic: return Exact<InOutCubic>;
    case Ease::InSine: return Exact<InSine>;
    case Ease::OutSine: return Exact<OutSine>;
    case Ease::InOutSine: return Exact<InOutSine>;
    case Ease::InExpo: return Exact<InExpo>;
    case Ease::OutExpo: return Exact<OutExpo>;
    case Ease::InOutExpo: return Exact<InOutExpo>;
    case Ease::InBack: return Exact<InBack>;
    case Ease::OutBack: return Exact<OutBack>;
    case Ease::InOutBack: return Exact<InOutBack>;
    case Ease::OutBounce: return Exact<OutBounce>;
    case Ease::OutElastic: return Exact<OutElastic>;
  }
  // A value that matches no case still gets a callable curve.
  return Exact<OutExpo>;
}

float ApplyEase(Ease ease, float t) { return EaseFunctionOf(ease)(t); }

}  // namespace platform
