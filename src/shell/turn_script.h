#pragma once
// The mode-unlocked tip ("Tip_turnTomode"): announces that bomb or timer ("Survival")
// mode has opened. Its text "txt_tip" names the mode; the menu sets it (translated) and binds
// the try-now button to the mode. The close button hands over to the menu, which may
// chain the next announcement. A newer tip takes over and destroys the older one.

#include <functional>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Button;
class Object;
class Text;
}  // namespace platform

namespace shell {

class TurnScript : public platform::Component {
 public:
  const char* typeName() const override { return "TurnScript"; }

  static TurnScript* instance;

  platform::Weak<platform::Object> btn_tryNow;

  platform::Button* tryNowButton() const;
  // The one tip serves both announcements: binding the try-now button drops what an
  // earlier announcement bound, so it only ever plays the mode the tip names now.
  void bindTryNow(std::function<void()> play);
  platform::Text* tipText() const;  // the label "txt_tip", if the tip has one
  // Close button: the menu's closeParentObject, or just hide when no menu is there.
  void closeWindow();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  platform::Weak<platform::Object> btnClose_, card_;
};

}  // namespace shell
