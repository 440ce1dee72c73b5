#pragma once
// Fades a whole subtree: its alpha multiplies the colour of every graphic below it.
// A group that is not interactable disables the buttons below it; one that does not
// block touches lets touches pass through its subtree.

#include "platform/component.h"
#include "platform/scene_changes.h"

namespace platform {

class FadeGroup : public Component {
 public:
  const char* typeName() const override { return "FadeGroup"; }
  float alpha() const { return alpha_; }
  void setAlpha(float a) { SetShown(alpha_, a < 0 ? 0.0f : (a > 1 ? 1.0f : a)); }
  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  bool blocksTouches() const { return blocksTouches_; }
  void setBlocksTouches(bool v) { blocksTouches_ = v; }

  // False when this object or an ancestor carries a non-interactable group.
  static bool InteractableAt(const Object& object);

  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksTouches_ = true;
};

}  // namespace platform
