#pragma once
// Switches an object between named states, and plays small looping frame animations.
//
// States: a set of objects (by default the children of this object), named after their
// state ("on" / "off", "state0".."stateN"). Exactly one of them is active. With
// fadeSeconds above zero a change cross-fades: the new state fades in from alpha 0
// while the old one fades out and is switched off at the end (through FadeGroups,
// added to the state objects when they have none).
//
// Frames: with sprite names in `frames`, play() cycles them on an Image (this object's
// own unless another is given) at framesPerSecond, looping: spinning loaders, sparkles.
// Without sprite names, play() cycles the states instead.
//
// Fades and frames run on unscaled time, so they keep moving over a paused game.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {

class Image;
class Object;

class AnimationSwitch : public Component {
 public:
  const char* typeName() const override { return "AnimationSwitch"; }

  // The state objects; an empty list means "the children of this object".
  void setStates(const std::vector<Object*>& states);
  std::vector<Object*> stateObjects() const;
  // Shows the state with this name. False, with a log line, when there is none.
  bool setState(const std::string& name);
  // Name of the state shown (empty when none is).
  std::string state() const;

  float fadeSeconds() const { return fadeSeconds_; }
  void setFadeSeconds(float s) { fadeSeconds_ = s < 0 ? 0 : s; }
  bool fading() const { return fadingIn_.get() != nullptr; }

  void setFrames(std::vector<std::string> spriteNames);
  const std::vector<std::string>& frames() const { return frames_; }
  float framesPerSecond() const { return framesPerSecond_; }
  void setFramesPerSecond(float fps);
  // The Image that shows the frames; this object's own when none was given.
  void setImage(Object* imageObject);
  // Starts (or goes on) cycling from the frame shown; stop() keeps the frame shown.
  void play();
  void stop() { playing_ = false; }
  bool playing() const { return playing_; }
  int frame() const { return frame_; }
  // Plays whenever the object becomes active.
  bool autoPlay() const { return autoPlay_; }
  void setAutoPlay(bool v) { autoPlay_ = v; }

  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;

  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  Object* findState(const std::string& name) const;
  Image* frameImage() const;
  void showFrame(int index);
  void finishFade();

  std::vector<Weak<Object>> states_;
  float fadeSeconds_ = 0;
  Weak<Object> fadingIn_, fadingOut_;
  float fadeTime_ = 0;

  std::vector<std::string> frames_;
  float framesPerSecond_ = 12;
  Weak<Object> imageObject_;
  bool playing_ = false;
  bool autoPlay_ = false;
  int frame_ = 0;
  float frameTime_ = 0;
};

}  // namespace platform
