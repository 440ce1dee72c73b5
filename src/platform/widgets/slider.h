#pragma once
// A horizontal slider, minimum on the left. A press jumps the value to the pointer and
// dragging follows it. The slider drives the anchors of its fill (anchorMax.x = the
// normalized value, or the fill amount when the fill is a filled Image) and of its
// handle (both anchors' x = the normalized value).
//
//   Slider          Slider (+ an Image for the track)
//    ├ Fill Area    the fill's parent: the pointer is measured against it
//    │  └ Fill
//    └ Handle Area  the handle's parent (preferred over the fill's)
//       └ Handle
//
// Press listeners run before the value jumps; release listeners run when the pointer
// that pressed it goes up.

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/pointer.h"
#include "platform/weak.h"

namespace platform {

class Object;

class Slider : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public BeginDragHandler,
               public DragHandler,
               public EndDragHandler {
 public:
  using ValueListener = std::function<void(float value)>;
  using Listener = std::function<void()>;
  const char* typeName() const override { return "Slider"; }

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setMinValue(float v);
  void setMaxValue(float v);
  float value() const { return value_; }
  // Clamps (and rounds when wholeNumbers) and tells the listeners if it changed.
  void setValue(float v) { set(v, true); }
  void setValueWithoutNotify(float v) { set(v, false); }
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void setNormalizedValue(float n);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool v);

  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  // Interactable, enabled, active and not under a non-interactable fade group.
  bool canBeDragged() const;
  bool pressed() const { return pressed_; }

  Object* fillRect() const { return fill_.get(); }
  void setFillRect(Object* o);
  Object* handleRect() const { return handle_.get(); }
  void setHandleRect(Object* o);

  void addListener(ValueListener l) { valueListeners_.push_back(std::move(l)); }
  void addPointerDownListener(Listener l) { downListeners_.push_back(std::move(l)); }
  void addPointerUpListener(Listener l) { upListeners_.push_back(std::move(l)); }
  void removeAllListeners();

  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;
  void OnBeginDrag(PointerEvent& e) override {}  // takes drags away from any scroll view above
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override {}
  void OnEnable() override { updateVisuals(); }
  void OnDisable() override { pressed_ = false; }

  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  void set(float v, bool notify);
  float clampValue(float v) const;
  void updateVisuals();
  void followPointer(const PointerEvent& e);
  Object* clickArea() const;

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  bool interactable_ = true;
  Weak<Object> fill_, handle_;
  bool pressed_ = false;
  int pressPointer_ = 0;
  std::vector<ValueListener> valueListeners_;
  std::vector<Listener> downListeners_, upListeners_;
};

}  // namespace platform
