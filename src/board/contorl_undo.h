#pragma once
// The undo control: hidden while both drop markers read 1 and always in timer mode,
// shown otherwise. It sits on the undo button of the gameplay screen. It follows the two
// stored markers ("OncePLAY", "Key_Plaus") by watching them: it changes in the same call
// that writes one, not on a later frame, and reads nothing per frame.

#include <vector>

#include "platform/component.h"
#include "platform/hook_slot.h"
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

  int a = 0, b = 0;  // the markers as last read: "OncePLAY" and "Key_Plaus"
  platform::Weak<platform::Button> thisBut;
  platform::Weak<platform::Image> ThisImg;
  platform::Weak<platform::Object> ThisImgobj;

  void load(const platform::Properties& props) override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // Reads the markers and the mode and shows or hides the control.
  void Refresh();

  bool started_ = false;
  std::vector<platform::HookConnection> watches_;
};

}  // namespace board
