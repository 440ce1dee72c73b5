#pragma once
// Easing curves: plain functions from progress in [0, 1] to eased progress. Every curve
// maps 0 to 0 and 1 to 1 exactly, so a tween lands on its end value; between the ends
// the back and elastic curves leave [0, 1] on purpose (overshoot).

namespace platform {

using EaseFunction = float (*)(float t);

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,  // overshoot 1.70158 (about 10 %)
  OutBounce,
  OutElastic,
};

// The curve every tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutExpo;

EaseFunction EaseFunctionOf(Ease ease);
float ApplyEase(Ease ease, float t);

}  // namespace platform
