#pragma once
// The two quit confirmations. "Quit-Confirm-Play" leaves a running game for the main
// menu, dropping the game; the game counts as paused while it shows. "Quit-Confirm-Game"
// closes the app; a game it shows over waits while it asks. Both bind their "btn_ok" and
// "btn_close" buttons.

#include "platform/component.h"

namespace settings {

class QuitconfirmPlay : public platform::Component {
 public:
  const char* typeName() const override { return "QuitconfirmPlay"; }

  void OnCloseButtonPressed();
  void OnOkButtonPressed();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class QuitconfirmGame : public platform::Component {
 public:
  const char* typeName() const override { return "QuitconfirmGame"; }

  void OnCloseButtonPressed();
  void OnOkButtonPressed();

  void Awake() override;
  // Closing the window can ask over a running game.
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool pausedGame_ = false;
};

}  // namespace settings
