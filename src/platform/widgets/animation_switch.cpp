/*
 * Shows one state object out of several, either switching at once or crossfading through fade
 * group alpha, and can also play a frame animation. setState() starts a fade, Update() moves it on
 * and finishFade() settles it. The animation cycles sprite names when frames_ is filled and the
 * state objects otherwise, with frame_ as the index in both cases. Playback passes through
 * showFrame(), which expects an index already in range.
 */
#include "platform/widgets/animation_switch.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"

namespace platform {

namespace {

// Uses the runtime's unscaled frame time, so time scaling does not slow fades or frames; the
// passed dt counts only when there is no runtime.
float FrameSeconds(float fallback) {
  Runtime* rt = Runtime::currentOrNull();
  return rt ? rt->clock().unscaledDeltaTime : fallback;
}

}  // namespace

void AnimationSwitch::setStates(const std::vector<Object*>& states) {
  states_.assign(states.begin(), states.end());
}

// Without an explicit list the children are the states. Destroyed entries are left out, so later
// indices shift: if the second of three is destroyed, the third becomes index 1.
std::vector<Object*> AnimationSwitch::stateObjects() const {
  std::vector<Object*> out;
  if (states_.empty()) {
    for (size_t i = 0; i < object().childCount(); ++i) out.push_back(object().child(i));
  } else {
    for (const auto& s : states_)
      if (Object* o = s.get()) out.push_back(o);
  }
  return out;
}

Object* AnimationSwitch::findState(const std::string& name) const {
  for (Object* o : stateObjects())
    if (o->name() == name) return o;
  return nullptr;
}

// During a fade two states are active, so the incoming one is asked first. Otherwise the first
// active state in list order is the answer, or an empty name if there is none.
std::string AnimationSwitch::state() const {
  if (Object* in = fadingIn_.get()) return in->name();
  for (Object* o : stateObjects())
    if (o->activeSelf()) return o->name();
  return {};
}

// Jumps a running fade to its end; without one it does nothing. The outgoing state gets alpha 1
// back after it is hidden, so it is fully visible when next shown.
void AnimationSwitch::finishFade() {
  if (Object* out = fadingOut_.get()) {
    out->setActive(false);
    if (FadeGroup* g = out->get<FadeGroup>()) g->setAlpha(1);
  }
  if (Object* in = fadingIn_.get())
    if (FadeGroup* g = in->get<FadeGroup>()) g->setAlpha(1);
  fadingIn_.reset();
  fadingOut_.reset();
}

bool AnimationSwitch::setState(const std::string& name) {
  Object* next = findState(name);
  if (!next) {
    log::error("AnimationSwitch on \"{}\": no state \"{}\"", object().path(), name);
    return false;
  }
  // Settles the earlier fade first, leaving its incoming state as the one the search below finds.
  // Otherwise the search could pick the state that was fading out. An unknown name has already
  // returned, so it leaves a running fade alone.
  finishFade();
  Object* shown = nullptr;
  for (Object* o : stateObjects())
    if (o->activeSelf()) {
      shown = o;
      break;
    }
  bool fade = fadeSeconds_ > 0 && shown && shown != next && object().activeInHierarchy();
  // The outgoing state stays active while it fades; finishFade() turns it off.
  for (Object* o : stateObjects())
    if (o != next && !(fade && o == shown)) o->setActive(false);
  next->setActive(true);
  if (fade) {
    next->getOrAdd<FadeGroup>().setAlpha(0);
    shown->getOrAdd<FadeGroup>();
    fadingIn_ = next;
    fadingOut_ = shown;
    fadeTime_ = 0;
  }
  // Keeps the cycle in step with the chosen state, so play() carries on from it. With sprite
  // frames, frame_ indexes frames_ and must not follow the state.
  if (frames_.empty()) {
    auto states = stateObjects();
    frame_ = int(std::find(states.begin(), states.end(), next) - states.begin());
  }
  return true;
}

void AnimationSwitch::setFrames(std::vector<std::string> spriteNames) {
  frames_ = std::move(spriteNames);
  frame_ = 0;
  frameTime_ = 0;
}

void AnimationSwitch::setFramesPerSecond(float fps) {
  // The negated comparison also catches NaN. Update() divides by this rate, so a bad value is
  // refused and the old one stays.
  if (!(fps > 0) || !std::isfinite(fps)) {
    log::error("AnimationSwitch on \"{}\": framesPerSecond {} is not a positive number", object().path(), fps);
    return;
  }
  framesPerSecond_ = fps;
}

void AnimationSwitch::setImage(Object* imageObject) { imageObject_ = imageObject; }

Image* AnimationSwitch::frameImage() const {
  Object* o = imageObject_.get();
  return (o ? o : &object())->get<Image>();
}

void AnimationSwitch::showFrame(int index) {
  frame_ = index;
  if (!frames_.empty()) {
    if (Image* image = frameImage()) image->setSprite(frames_[size_t(index)]);
    return;
  }
  // Cycling states: a plain switch, no fade at animation speed.
  auto states = stateObjects();
  // A fade left running would go on changing alpha and later hide its outgoing state, even if the
  // cycle had just shown it.
  finishFade();
  for (size_t i = 0; i < states.size(); ++i) states[i]->setActive(int(i) == index);
}

// Calling this while already playing keeps the time gathered towards the next frame. The clamp
// covers a list that has become shorter: frame 5 of 3 becomes 2.
void AnimationSwitch::play() {
  int count = int(frames_.empty() ? stateObjects().size() : frames_.size());
  if (count == 0) return;
  if (!playing_) frameTime_ = 0;
  playing_ = true;
  showFrame(std::clamp(frame_, 0, count - 1));
}

void AnimationSwitch::OnEnable() {
  if (autoPlay_) play();
}

void AnimationSwitch::OnDisable() {}

void AnimationSwitch::Update(float dt) {
  dt = FrameSeconds(dt);
  // Fades and frames follow the clock: the window keeps its display rate for them.
  if (fadingIn_ || fadingOut_ || playing_) Runtime::current().requestNextFrame();
  if (fadingIn_ || fadingOut_) {
    fadeTime_ += dt;
    // With a 0.2 s fade and 0.05 s elapsed, a is 0.25: the incoming state is at 0.25 and the
    // outgoing at 0.75. A fade length set to 0 meanwhile ends the fade in this update.
    float a = fadeSeconds_ > 0 ? std::min(1.0f, fadeTime_ / fadeSeconds_) : 1.0f;
    if (Object* in = fadingIn_.get()) in->getOrAdd<FadeGroup>().setAlpha(a);
    if (Object* out = fadingOut_.get()) out->getOrAdd<FadeGroup>().setAlpha(1 - a);
    if (a >= 1) finishFade();
  }
  if (!playing_) return;
  int count = int(frames_.empty() ? stateObjects().size() : frames_.size());
  if (count == 0) {
    playing_ = false;
    return;
  }
  float step = 1.0f / framesPerSecond_;
  frameTime_ += dt;
  int advance = 0;
  // A long frame may cover several steps, and the remainder carries over to keep the average rate.
  // At 10 frames per second, 0.25 s gives 2 steps and leaves 0.05 s; from frame 3 of 4 that lands
  // on (3 + 2) % 4 = 1.
  while (frameTime_ >= step) {
    frameTime_ -= step;
    ++advance;
  }
  if (advance > 0) showFrame((frame_ + advance) % count);
}

void AnimationSwitch::load(const Properties& props) {
  if (props.has("states")) setStates(props.objects("states"));
  setFadeSeconds(props.number("fadeSeconds", fadeSeconds_));
  if (Object* o = props.object("image")) imageObject_ = o;
  if (props.has("frames")) setFrames(props.texts("frames"));
  if (props.has("framesPerSecond")) setFramesPerSecond(props.number("framesPerSecond", framesPerSecond_));
  autoPlay_ = props.boolean("autoPlay", !frames_.empty());
  // Comes last because setState() looks the name up in the states, uses the fade length and checks
  // whether frames_ is empty.
  if (props.has("state")) setState(props.text("state"));
}

// State and image references go through remap, so the copy can point at its own counterparts. The
// time gathered within the current frame is not copied.
std::unique_ptr<Component> AnimationSwitch::clone(const std::function<Object*(Object*)>& remap) const {
  auto c = std::make_unique<AnimationSwitch>();
  for (const auto& s : states_)
    if (Object* o = s.get()) c->states_.push_back(remap(o));
  c->fadeSeconds_ = fadeSeconds_;
  c->frames_ = frames_;
  c->framesPerSecond_ = framesPerSecond_;
  c->imageObject_ = imageObject_ ? remap(imageObject_.get()) : nullptr;
  c->playing_ = playing_;
  c->autoPlay_ = autoPlay_;
  c->frame_ = frame_;
  return c;
}

}  // namespace platform
