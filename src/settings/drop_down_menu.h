#pragma once
// The in-game drop-down menu under the gameplay screen's menu button: the item list
// ("Store"), going home and restarting. It sits on the menu object
// ("Settings-Screen-GamePlay"), which stays in the screen: opening pauses the game and
// pushes the menu object as a window; the back step pops it and folds the list away
// (its removal transition), as does the store button before it opens the "Store" screen.
//
// Layout values: MenuButtonImage (the button's icon), MenuOpenedSprite, MenuClosedSprite,
// SettingContent (the list that drops down), menuButton, backdrop (takes every touch
// around the open list; a tap folds it).

#include <string>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Image;
class Object;
}  // namespace platform

namespace settings {

// Not the settings panel (UISetting) nor the run's configuration (platform::Settings).
class Settings : public platform::Component {
 public:
  const char* typeName() const override { return "Settings"; }

  static Settings* _instance;

  platform::Weak<platform::Image> MenuButtonImage;
  std::string MenuOpenedSprite, MenuClosedSprite;
  platform::Weak<platform::Object> SettingContent;
  platform::Weak<platform::Object> menuButton, backdrop;
  bool isMenuOpened = false;

  void OnMenuButtonPressed();
  void OpenMenu();
  void CloseMenu();
  // Kept for menus that list them; the gameplay screen's list does not.
  void OnLeaderBoardButtonPressed();
  void OnAchievementsButtonPressed();
  void OnAboutButtonPressed();
  void OnStoreButtonPressed();
  void OnHomeButtonPressed();
  void OnRestartButtonPressed();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void bindButtons();
  // Back to the closed look, folding the list away ("Close-Settings").
  void fold();
  void playOpenSettings();
  void playCloseSettings();
  void showMenuSprite(const std::string& sprite);
  void releaseGame();
  bool pausedGame_ = false;  // this menu paused the game and has not let it go yet
};

}  // namespace settings
