#pragma once
// The undo control: hidden while both drop markers read 1 and always in timer mode,
// shown otherwise. It sits on the undo button of the gameplay screen.

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Button;
class Image;
class Object;
}  // namespace platform

namespace board {

class ContorlUndo : public platform::Component {
 public:
  const char* typeName() const override { return "ContorlUndo"; }

  int a = 0, b = 0;
  platform::Weak<platform::Button> thisBut;
  platform::Weak<platform::Image> ThisImg;
  platform::Weak<platform::Object> ThisImgobj;

  void load(const platform::Properties& props) override;
  void Start() override;
  void Update(float dt) override;
};

}  // namespace board
