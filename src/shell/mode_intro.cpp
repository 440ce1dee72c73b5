#include "shell/mode_intro.h"

#include "platform/game/audio_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/widgets/button.h"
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

void ModeIntro::Start() { SetCurrentGameMode(GameMode::Begin); }

void ModeIntro::play() {
  if (leaving_ || !platform::Runtime::current().inputGatePass(0.5f)) return;
  leaving_ = true;
  platform::AudioManager::instance().PlayButtonClick();
  auto* stack = GameController::instance;
  if (stack && stack->PeekWindow() == &object()) stack->PopWindow();
  object().setActive(false);
  Object::Destroy(&object());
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
