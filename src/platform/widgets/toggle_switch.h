#pragma once
// An on/off switch (sound, music, vibration settings). The switch's own Image is the
// track, tinted with the on or off colour; a knob child slides between two local x
// positions. A click flips it; dragging the knob and letting go past the middle flips
// it too, short of the middle it slides back. Listeners hear every change made by the
// player and by code that asks to notify; the slide runs on unscaled time.

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/pointer.h"
#include "platform/weak.h"

namespace platform {

class Image;
class Object;

class ToggleSwitch : public Component,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
 public:
  using Listener = std::function<void(bool isOn)>;
  const char* typeName() const override { return "ToggleSwitch"; }

  bool isOn() const { return isOn_; }
  // Changes the state; the knob slides there when the switch is on screen.
  void setIsOn(bool on, bool notify = true);
  void toggle() { setIsOn(!isOn_, true); }
  // Puts the knob and the track colour where the state wants them at once (screens
  // call it after setting the state they open with).
  void snap();
  bool sliding() const { return sliding_; }

  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  // Interactable, enabled, active and not under a non-interactable fade group.
  bool canBeToggled() const;

  Object* knob() const { return knob_.get(); }
  void setKnob(Object* knob);
  float knobOffX() const { return offX_; }
  float knobOnX() const { return onX_; }
  void setKnobRange(float offX, float onX);
  Color onColor() const { return onColor_; }
  Color offColor() const { return offColor_; }
  void setColors(Color on, Color off);
  float slideSeconds() const { return slideSeconds_; }
  void setSlideSeconds(float s) { slideSeconds_ = s < 0 ? 0 : s; }

  void addListener(Listener l) { listeners_.push_back(std::move(l)); }
  void removeAllListeners() { listeners_.clear(); }

  void OnPointerClick(PointerEvent& e) override;
  void OnBeginDrag(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;
  void Awake() override { snap(); }
  void OnEnable() override { snap(); }
  void OnDisable() override { dragging_ = false; }
  void Update(float dt) override;

  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  Image* track() const;
  float targetX() const { return isOn_ ? onX_ : offX_; }
  Color targetColor() const { return isOn_ ? onColor_ : offColor_; }
  void startSlide();
  void setKnobX(float x);
  float knobX() const;
  float pointerX(Vec2 canvasPoint) const;  // in the knob's parent space

  bool isOn_ = false;
  bool interactable_ = true;
  Weak<Object> knob_;
  float offX_ = -30, onX_ = 30;
  Color onColor_ = Color::FromRgb(0x2EC27E), offColor_ = Color::FromRgb(0x5A5F73);
  float slideSeconds_ = 0.15f;
  std::vector<Listener> listeners_;

  bool sliding_ = false;
  float slideTime_ = 0, fromX_ = 0;
  Color fromColor_;
  bool dragging_ = false;
  int dragPointer_ = 0;
  float dragStartKnob_ = 0, dragStartPointer_ = 0;
};

}  // namespace platform
