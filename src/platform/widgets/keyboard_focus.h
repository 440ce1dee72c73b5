#pragma once
// Buttons by keyboard: Tab (Shift+Tab back) moves a focus through the buttons (and switches)
// a tap could reach now (those that are the front-most touch target at their own centre, so a panel's
// dimmer keeps the focus inside the panel), in reading order; Enter or Space presses the
// focused one. A ring ("ui/focus_ring") is drawn around it, in front of everything; it hides
// when the pointer is used, and the focus is dropped when its button can no longer be reached.
// Sits on the scene's root for the whole run.

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {

class KeyboardFocus : public Component {
 public:
  const char* typeName() const override { return "KeyboardFocus"; }

  static KeyboardFocus* instance;
  // While this gives true the keys belong to something else (a board playing by keyboard):
  // Tab, Enter and Space do nothing here and the ring hides.
  static std::function<bool()> keysTaken;

  // The button with the focus, or null.
  Object* focused() const { return focused_.get(); }
  // The objects the focus can reach now, in reading order (top to bottom, left to right).
  static std::vector<Object*> Reachable(Object& root);

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void move(int step);
  void showRing();
  Object& ring();
  Weak<Object> focused_, ring_;
};

}  // namespace platform
