#pragma once
// A button: click listeners, an interactable flag, and a small press animation (the
// object shrinks to 95 % while pressed). Needs a touchable graphic on its object (or a
// child) to be hit.

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/pointer.h"

namespace platform {

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  const char* typeName() const override { return "Button"; }
  using Listener = std::function<void()>;

  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  // Interactable, enabled, active and not under a non-interactable fade group.
  bool canBePressed() const;

  void addListener(Listener l) { listeners_.push_back(std::move(l)); }
  void removeAllListeners() { listeners_.clear(); }
  // Runs the listeners as a click would (scripts and keyboard shortcuts).
  void click();

  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;
  void OnPointerClick(PointerEvent& e) override;
  void OnDisable() override;

  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  void releaseVisual();
  std::vector<Listener> listeners_;
  bool interactable_ = true;
  bool pressed_ = false;
  float pressScale_ = 0.95f;
  float restScaleX_ = 1, restScaleY_ = 1;
};

}  // namespace platform
