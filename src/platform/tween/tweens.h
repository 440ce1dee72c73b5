#pragma once
// Making and controlling tweens. Every function here works on the current runtime's
// tween manager; the tween starts advancing in the next frame, after its delay, from
// the value its target has then (unless given a from value). The ease is
// Ease::OutExpo unless set, except for shakes and punches, which play linearly
// because their swings already shape the motion.
//
//   tween::Move(piece, {0, -300}, 0.25f).setEase(Ease::OutBack);
//   tween::Fade(*label, 0, 0.2f).setDelay(1).onComplete([&] { ... });
//   tween::KillTweensOf(piece);
//
// A tween ends by itself when its target is destroyed: it never writes to it or
// calls its callbacks afterwards. The target of a graphic or fade-group tween is the
// object carrying the component, so killing the tweens of an object also kills its
// fades. See docs/tweens.md.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/path_tween.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace platform {

class Object;
class Graphic;
class FadeGroup;
class Image;

namespace tween {

// Rect transform of an object (layout units unless said otherwise).
Tween Move(Object& object, Vec2 localPosition, float seconds);
Tween MoveAnchored(Object& object, Vec2 anchoredPosition, float seconds);
Tween MoveWorld(Object& object, Vec2 worldPosition, float seconds);  // world units
Tween MoveX(Object& object, float localX, float seconds);
Tween MoveY(Object& object, float localY, float seconds);
Tween Scale(Object& object, float scale, float seconds);
Tween Scale(Object& object, Vec2 scale, float seconds);
Tween Rotate(Object& object, float degrees, float seconds);
Tween Size(Object& object, Vec2 sizeDelta, float seconds);
// Along a path through `points`, starting where the object stands (see path_tween.h).
Tween MovePath(Object& object, std::vector<Vec2> points, float seconds, PathType type = PathType::CatmullRom,
               int subdivisions = 10, PathSpace space = PathSpace::Local);

// A window, banner or badge growing in or shrinking away: a scale tween, or with reduced
// motion (platform/motion.h) the final scale at once and a short fade (out when `scale` is
// 0, in otherwise). Set the ease on the result only for the scale's sake.
Tween Pop(Object& object, float scale, float seconds);

// With reduced motion, shakes and punches keep their length but do not move.
// Shakes and punches come back to where they started. Vibrato is swings per second;
// randomness (0..180 degrees) varies the swings.
Tween ShakeRotation(Object& object, float seconds, float strengthDegrees = 15, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakePosition(Object& object, float seconds, Vec2 strength = {20, 20}, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween PunchScale(Object& object, Vec2 punch, float seconds, int vibrato = 10, float elasticity = 1);

// Graphics (Image, Text) and fade groups.
Tween Fade(Graphic& graphic, float alpha, float seconds);
Tween Fade(FadeGroup& group, float alpha, float seconds);
Tween ColorTo(Graphic& graphic, Color color, float seconds);
Tween Fill(Image& image, float fillAmount, float seconds);

// A number from `from` to `to`, handed to onValue every step. With an owner, the tween
// ends when the owner is destroyed.
Tween Value(float from, float to, float seconds, std::function<void(float)> onValue, Object* owner = nullptr);
// Calls fn after `seconds` (its completion callback), unless its owner is gone by then.
Tween DelayedCall(float seconds, std::function<void()> fn, Object* owner = nullptr);
// An empty sequence (see sequence.h); with an owner it ends when the owner is destroyed.
Sequence NewSequence(Object* owner = nullptr);

// Control by target (see TweenManager). Complete jumps to the end and runs the
// completion callbacks; play resumes paused tweens.
int KillTweensOf(const Object& target, bool complete = false);
int CompleteTweensOf(const Object& target);
int PauseTweensOf(const Object& target);
int PlayTweensOf(const Object& target);
bool IsTweening(const Object& target);
// Control by the id given with setId().
int KillById(std::string_view id, bool complete = false);
// Tweens and sequences that have not ended yet.
size_t ActiveCount();

}  // namespace tween
}  // namespace platform
