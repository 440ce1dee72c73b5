#pragma once
// The "Store" screen: the player's items (coins, scissors, resets) with an OK and a close
// button; both lead back through the screen stack's back step (behind the input gate, with
// the click sound). The game under it is paused while it shows, as under the leave
// confirmation, so a running time bar waits for the player.
//
// Layout values (each optional): btnClose, btnOk (buttons); txt_coins, txt_scissor,
// txt_reset (labels that show "MyCoins" and the two prop counts when the screen opens).

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
class Text;
}  // namespace platform

namespace economy {

class Store : public platform::Component {
 public:
  const char* typeName() const override { return "Store"; }

  platform::Weak<platform::Object> btnClose, btnOk;
  platform::Weak<platform::Text> txt_coins, txt_scissor, txt_reset;

  void OnCloseButtonPressed();
  void OnOkButtonPressed();
  // Writes the stored coins and prop counts into the labels.
  void showItems();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void back();
};

}  // namespace economy
