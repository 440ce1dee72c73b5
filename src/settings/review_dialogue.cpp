/*
 * Runs the review dialog's two buttons and the standalone rate button. Each press passes the input
 * gate, plays the click and then acts; the dialog's buttons end by closing the window through the
 * game controller.
 */
#include "settings/review_dialogue.h"

#include <functional>

#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services/system_browser.h"
#include "platform/widgets/button.h"
#include "shell/audio_manager.h"
#include "shell/game_config.h"
#include "shell/game_controller.h"

namespace settings {

using namespace platform;


namespace {

// Does nothing when the object is null or carries no button, so a layout may leave a button out.
void Bind(Object* o, std::function<void()> fn) {
  if (auto* b = o ? o->get<Button>() : nullptr) b->addListener(std::move(fn));
}

void CloseWindow() {
  if (auto* stack = shell::GameController::instance) stack->OnCloseButtonPressed();
}

}  // namespace

void OpenReviewAddress() {
  const std::string& address = shell::Config().reviewAddress;
  if (address.empty()) return;
  Browser().open(address);
}

void ReviewDailogue::Awake() {
  Bind(object().findDeep("btn_yes"), [this] { Yes(); });
  Bind(object().findDeep("btn_nextTime"), [this] { NextTime(); });
}

void ReviewDailogue::Yes() {
  // The gate comes first, so a refused press makes no sound, stores nothing and leaves the window
  // open.
  if (!Runtime::current().inputGatePass(0.5f)) return;
  shell::PlayButtonClick();
  OpenReviewAddress();
  persistence::Set(persistence::keys::HasReviewedApp, 1);
  CloseWindow();
}

void ReviewDailogue::NextTime() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  shell::PlayButtonClick();
  CloseWindow();
}

void RateButton::Awake() { Bind(&object(), [this] { OnClick(); }); }

void RateButton::OnClick() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  shell::PlayButtonClick();
  OpenReviewAddress();
}

}  // namespace settings
