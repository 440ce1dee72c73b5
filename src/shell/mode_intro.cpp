#include "shell/mode_intro.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/widgets/button.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"

namespace shell {

using platform::Object;

void ModeIntro::load(const platform::Properties& props) {
  std::string name = props.text("mode", GameModeName(mode));
  if (auto m = GameModeFromName(name)) {
    mode = *m;
  } else {
    platform::log::error("mode introduction: unknown mode \"{}\", using classic", name);
  }
  board = props.text("board", board);
  btnPlay_ = props.object("btn_play");
}

void ModeIntro::Awake() {
  if (Object* b = btnPlay_.get())
    if (auto* button = b->get<platform::Button>()) button->addListener([this] { play(); });
}

ModeIntro* ModeIntro::offStack_ = nullptr;

void ModeIntro::Start() {
  SetCurrentGameMode(GameMode::Begin);
  // An introduction pushed over the menu is closed by the stack's own back step. One shown
  // alone (the hexagonal help picture, which replaces the menu) has nothing under it, so
  // the back key would find an empty stack: it takes the player back to the menu instead.
  auto* stack = GameController::instance;
  if (!stack) return;
  for (const auto& window : stack->WindowStack)
    if (window.get() == &object()) return;
  offStack_ = this;
  GameController::hooks.introOffStack = {
      [] { return offStack_ != nullptr; },
      [] { return offStack_ && offStack_->object().activeInHierarchy() && !offStack_->leaving_; },
      [] {
        if (offStack_) offStack_->leaveForMenu();
      }};
}

void ModeIntro::OnDestroy() {
  if (offStack_ != this) return;
  offStack_ = nullptr;
  GameController::hooks.introOffStack = {};
}

void ModeIntro::leave() {
  leaving_ = true;
  shell::AudioManager::instance().PlayButtonClick();
  auto* stack = GameController::instance;
  if (stack && stack->PeekWindow() == &object()) stack->PopWindow();
  object().setActive(false);
  Object::Destroy(&object());
}

void ModeIntro::leaveForMenu() {
  if (leaving_ || !platform::Runtime::current().inputGatePass(0.5f)) return;
  leave();
  if (auto* stack = GameController::instance) stack->SpawnUIScreen("MainScreen", true);
}

void ModeIntro::play() {
  if (leaving_ || !platform::Runtime::current().inputGatePass(0.5f)) return;
  leave();
  auto* stack = GameController::instance;
  SetCurrentGameMode(mode);
  if (!stack) {
    platform::log::error("mode introduction: no screen stack to open \"{}\"", board);
    return;
  }
  Object* window = stack->SpawnUIScreen(board, true);
  // The hexagonal board goes by the name of every gameplay screen.
  if (window && board == "GamePlay_hex") window->setName("GamePlay");
}

}  // namespace shell
