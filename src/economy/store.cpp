#include "economy/store.h"

#include "platform/game/audio_manager.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/widgets/button.h"
#include "shell/game_controller.h"

namespace economy {

void Store::load(const platform::Properties& props) {
  btnClose = props.object("btnClose");
  btnOk = props.object("btnOk");
}

void Store::Awake() {
  if (auto* b = btnClose ? btnClose->get<platform::Button>() : nullptr)
    b->addListener([this] { OnCloseButtonPressed(); });
  if (auto* b = btnOk ? btnOk->get<platform::Button>() : nullptr) b->addListener([this] { OnOkButtonPressed(); });
}

void Store::OnCloseButtonPressed() { back(); }
void Store::OnOkButtonPressed() { back(); }

void Store::back() {
  if (!platform::Runtime::current().inputGatePass(0.5f)) return;
  platform::AudioManager::instance().PlayButtonClick();
  if (auto* stack = shell::GameController::instance) stack->OnBackButtonPressed();
}

}  // namespace economy
