#pragma once
// The one-time introductions of a mode ("PlusModeIntroScreen", "BombModeIntroScreen",
// "timerModeIntroScreen") and the hexagonal help picture ("HexHelp"): a short illustrated
// explanation with a play button. While one shows, the mode is `Begin`; its button closes
// it, sets its own mode and opens the board, which replaces the menu underneath.

#include <string>

#include "platform/component.h"
#include "platform/weak.h"
#include "shell/game_mode.h"

namespace platform {
class Object;
}

namespace shell {

class ModeIntro : public platform::Component {
 public:
  const char* typeName() const override { return "ModeIntro"; }

  GameMode mode = GameMode::classic;  // layout "mode": "plus", "bomb", "timer", "hexa"
  std::string board = "GamePlay";     // layout "board": the screen the button opens

  void play();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Weak<platform::Object> btnPlay_;
  bool leaving_ = false;
};

}  // namespace shell
