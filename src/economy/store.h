#pragma once
// The "Store" screen: its close and OK buttons both lead back through the screen stack's
// back step (behind the input gate, with the click sound).
//
// Layout values: btnClose, btnOk (each optional).

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace economy {

class Store : public platform::Component {
 public:
  const char* typeName() const override { return "Store"; }

  platform::Weak<platform::Object> btnClose, btnOk;

  void OnCloseButtonPressed();
  void OnOkButtonPressed();

  void load(const platform::Properties& props) override;
  void Awake() override;

 private:
  void back();
};

}  // namespace economy
