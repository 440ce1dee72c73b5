#pragma once
// Keeps its object's label on the player's stored coin balance ("MyCoins"), grouped
// ("12,500"). When the balance changes while the label shows (a purchase in the shop over
// the menu, a login's merge), it counts to the new value in ten steps, a step a frame, as the
// score counts, instead of jumping. It shows the stored balance at once whenever it is enabled.

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/routine.h"

namespace shell {

class CoinCounter : public platform::Component {
 public:
  const char* typeName() const override { return "CoinCounter"; }

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void follow();
  platform::Routine countTo(int coins);

  int target_ = 0;  // the balance the label shows or counts to
  platform::RoutineId count_ = 0;
  platform::HookConnection watch_;  // on the stored balance
};

}  // namespace shell
