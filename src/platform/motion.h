#pragma once
// The player's "Reduced motion" choice, for every part that animates: while it is on,
// shakes keep still, bursts and big moves or pops become short fades. Durations that the
// game's rules depend on never change with it.

namespace platform {

bool ReducedMotion();
void SetReducedMotion(bool on);

// How long the fade that stands in for a big motion lasts.
inline constexpr float kReducedMotionFade = 0.15f;

}  // namespace platform
