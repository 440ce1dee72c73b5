/*
 * Shows three stored amounts and keeps the game paused for as long as the screen is enabled. The
 * load step binds the layout references, so it has to run before Awake, which hooks the buttons
 * found there. OnEnable and OnDisable form a pair around the pause, and both buttons share one way
 * out through the screen stack.
 */
#include "economy/store.h"

#include <string>

#include "board/game_play.h"
#include "persistence/amounts.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/widgets/button.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"

namespace economy {

namespace keys = persistence::keys;

namespace {

platform::Text* LabelOf(platform::Object* o) { return o ? o->get<platform::Text>() : nullptr; }

// A label that the layout left out or that has since been destroyed is skipped, so the other
// amounts still appear.
void Show(const platform::Weak<platform::Text>& label, int value) {
  if (platform::Text* t = label.get()) t->setText(platform::GroupedNumber(value));
}

void PauseGame(bool paused) {
  if (auto* play = board::GamePlay::instance) play->TogglePauseGame(paused);
}

}  // namespace

void Store::load(const platform::Properties& props) {
  btnClose = props.object("btnClose");
  btnOk = props.object("btnOk");
  txt_coins = LabelOf(props.object("txt_coins"));
  txt_scissor = LabelOf(props.object("txt_scissor"));
  txt_reset = LabelOf(props.object("txt_reset"));
}

void Store::Awake() {
  if (auto* b = btnClose ? btnClose->get<platform::Button>() : nullptr)
    b->addListener([this] { OnCloseButtonPressed(); });
  if (auto* b = btnOk ? btnOk->get<platform::Button>() : nullptr) b->addListener([this] { OnOkButtonPressed(); });
}

void Store::OnEnable() {
  // The amounts are read again at each enabling, so a change made while the screen was off shows
  // up.
  showItems();
  PauseGame(true);
}

void Store::OnDisable() { PauseGame(false); }

void Store::showItems() {
  Show(txt_coins, persistence::GetAmount(keys::MyCoins));
  Show(txt_scissor, persistence::GetAmount(keys::currentCountScissor));
  Show(txt_reset, persistence::GetAmount(keys::currentCountReset));
}

void Store::OnCloseButtonPressed() { back(); }
void Store::OnOkButtonPressed() { back(); }

void Store::back() {
  // The gate is asked before anything else, so a refused press makes neither the sound nor a step
  // back.
  if (!platform::Runtime::current().inputGatePass(0.5f)) return;
  shell::AudioManager::instance().PlayButtonClick();
  if (auto* stack = shell::GameController::instance) stack->OnBackButtonPressed();
}

}  // namespace economy
