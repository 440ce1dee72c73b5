#pragma once
// Clips the drawing of its object's children to the object's rectangle (axis-aligned on
// the canvas) and keeps touches outside it from reaching them. Scroll view viewports use it.

#include "platform/component.h"

namespace platform {

class Mask : public Component {
 public:
  const char* typeName() const override { return "Mask"; }
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>&) const override {
    return std::make_unique<Mask>();
  }
};

}  // namespace platform
