#pragma once
// The screen stack: creates every screen (window) by name from "UIScreens/<name>", keeps
// the open windows on a stack, turns the back key into the right closing or homeward step,
// and offers the shared home and restart steps. One per process.
//
// Screens built on top of the stack (the rating prompt, the settings panel, the shop, the
// game-over screen, the main menu, the gameplay controller, …) register what the back key
// needs of them in `hooks`; a slot nobody filled simply does not apply.

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace shell {

// A panel the back key may close: whether it exists and is showing, and how to close it.
struct PanelHook {
  platform::HookSlot<bool()> exists;
  platform::HookSlot<bool()> active;
  platform::HookSlot<void()> close;
  bool isActive() const { return exists && exists() && active && active(); }
  // Fills the three parts; they stay filled while the connections in `into` live.
  void connect(std::vector<platform::HookConnection>& into, std::function<bool()> isThere,
               std::function<bool()> isShowing, std::function<void()> closeIt) {
    into.push_back(exists.connect(std::move(isThere)));
    into.push_back(active.connect(std::move(isShowing)));
    into.push_back(close.connect(std::move(closeIt)));
  }
};

struct ScreenStackHooks {
  PanelHook ratePanel;        // the rating prompt: close it
  PanelHook settingsPanel;    // the settings panel: hide it
  PanelHook shop;             // the shop: hide it (shopTip below first)
  PanelHook shopTip;          // the shop's prop tip: hide it
  PanelHook gameOver;         // the game-over screen: its home step
  PanelHook modeUnlockedTip;  // the mode-unlocked tip: deactivate, destroy 0.2 s later
  // A mode introduction shown over no window (the first-time hexagonal help picture,
  // which replaces the menu): back to the main menu.
  PanelHook introOffStack;
  // The main menu: a locked-mode tip showing, hiding both; its terms panel showing.
  platform::HookSlot<bool()> lockedTipShowing;
  platform::HookSlot<void()> hideLockedTips;
  // The daily card's board panel: closes it when it is open and says whether it was.
  platform::HookSlot<bool()> closeDailyBoard;
  platform::HookSlot<bool()> mainMenuExists;
  platform::HookSlot<bool()> termsPanelShowing;
  platform::HookSlot<void()> closeParentObject;
  // The tutorial-running flag of the saved-game manager.
  platform::HookSlot<bool()> tutorialRunning;
  platform::HookSlot<void()> clearTutorialRunning;
  // The gameplay controller: whether one exists, and its in-game settings opener.
  platform::HookSlot<bool()> gameplayExists;
  platform::HookSlot<void()> openInGameSettings;
  // The video and pacing controller: the rating prompt opener, the banner advert.
  platform::HookSlot<void()> showRateUs;
  platform::HookSlot<void()> removeBanner;
  // The profile merge after a login (the account's rules).
  platform::HookSlot<void(const std::vector<std::string>&)> compareToCurrent;
};

class GameController : public platform::Component {
 public:
  const char* typeName() const override { return "GameController"; }

  static GameController* instance;
  static ScreenStackHooks hooks;

  platform::Weak<platform::Object> UICanvas;   // every spawned screen becomes its child
  platform::Weak<platform::Object> UICanvas2;  // a second canvas, unused by the stack
  std::vector<platform::Weak<platform::Object>> WindowStack;
  bool IsEscape = false;

  platform::Object* SpawnUIScreen(const std::string& name, bool doAddToStack);
  // SpawnUIScreen for a screen whose layout may be left out: null, and nothing changes,
  // when there is no "UIScreens/<name>" layout.
  platform::Object* SpawnUIScreenIfExists(const std::string& name, bool doAddToStack);
  void PushWindow(platform::Object* window);
  platform::Object* PopWindow();
  platform::Object* PeekWindow();
  void OnBackButtonPressed();
  void OnCloseButtonPressed() { OnBackButtonPressed(); }
  void BackHome() { OnBackButtonPressed(); }
  void OnHomeButtonPressed();
  void RestartGamePlay();
  void closeParentObject();
  bool isInternetAvailable() const;
  int getLaunchCount() const;
  void UpdateLaunchFrequency();
  void compareToCurrent(const std::vector<std::string>& listStr);

  // Window names from the bottom of the stack to the top.
  std::vector<std::string> windowNames() const;

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void pruneStack();
  void leaveGameForMenu();
};

}  // namespace shell
