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
  // The way out when the introduction stands alone: the main menu, which it replaced.
  void leaveForMenu();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static ModeIntro* offStack_;  // the introduction the back key leaves for the menu
  void leave();
  platform::Weak<platform::Object> btnPlay_;
  bool leaving_ = false;
};

}  // namespace shell
