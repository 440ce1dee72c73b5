/*
 * Creates screens from layouts, tracks the open ones on a stack of weak handles and decides what a
 * back press does. Update first offers the press to the overlays through `hooks`; when none takes
 * it, the press goes to the in-game settings or to OnBackButtonPressed, which acts by the name of
 * the top window. Because names drive these choices, renaming a window changes how it closes.
 * Spawning a gameplay screen first removes the window on top, and leaveGameForMenu goes the other
 * way, dropping the game and opening MainScreen.
 */
#include "shell/game_controller.h"

#include <algorithm>
#include <limits>

#include "persistence/pref_keys.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/widgets/window_transition.h"
#include "shell/audio_manager.h"
#include "shell/game_mode.h"

namespace shell {

using platform::Object;
using platform::Runtime;

GameController* GameController::instance = nullptr;
ScreenStackHooks GameController::hooks;

namespace {

bool IsGameplayScreen(const std::string& name) {
  return name == "GamePlay" || name == "GamePlay_help" || name == "GamePlay_hex";
}

void DestroyWindow(Object* w) {
  if (w) Object::Destroy(w);
}

// Deactivates whatever is still named "GamePlay" and destroys it a moment later.
void RemoveLeftoverGameplay() {
  // The hexagonal board is found here too, since the menu renames its window from "GamePlay_hex"
  // to "GamePlay".
  Object* left = Runtime::current().root().findDeep("GamePlay");
  if (!left) return;
  left->setActive(false);
  Object::Destroy(left, 0.1f);
}

}  // namespace

void GameController::load(const platform::Properties& props) {
  UICanvas = props.object("UICanvas");
  UICanvas2 = props.object("UICanvas2");
}

void GameController::Awake() {
  // The first controller stays and a later one destroys its own object. Start and Update repeat
  // the test, so a duplicate does nothing there either.
  if (instance && instance != this) {
    Object::Destroy(&object());
    return;
  }
  instance = this;
  if (!UICanvas) UICanvas = &Runtime::current().root();
}

void GameController::Start() {
  if (instance != this) return;
  Runtime::current().clock().targetFrameRate = 60;
}

void GameController::OnDestroy() {
  // Without the test, a duplicate being destroyed would clear the pointer to the live controller.
  if (instance == this) instance = nullptr;
}

void GameController::pruneStack() {
  // A window destroyed elsewhere leaves an empty handle behind. Spawning, pushing, popping and
  // peeking start with this, so the back of the stack is a window that still exists.
  WindowStack.erase(std::remove_if(WindowStack.begin(), WindowStack.end(), [](auto& w) { return !w; }),
                    WindowStack.end());
}

Object* GameController::SpawnUIScreen(const std::string& name, bool doAddToStack) {
  pruneStack();
  // A game replaces the window below it: with [MainScreen] on the stack, spawning "GamePlay"
  // leaves [GamePlay], and the menu is destroyed.
  if (IsGameplayScreen(name) && !WindowStack.empty()) DestroyWindow(PopWindow());

  Object* canvas = UICanvas ? UICanvas.get() : &Runtime::current().root();
  Object* window = Runtime::current().layouts().instantiate("UIScreens/" + name, canvas);
  if (!window) {
    platform::log::error("screen \"{}\" could not be created", name);
    return nullptr;
  }
  // The back key and the leftover search compare this name, so it is set to the plain screen name
  // without the "UIScreens/" folder.
  window->setName(name);
  window->rect().setLocalPosition({0, 0});
  window->rect().setLocalScale(1.0f);
  window->rect().setSizeDelta({0, 0});
  platform::WindowTransition::PlayLoad(*window);
  window->setActive(true);
  window->setAsLastSibling();
  // A screen left off the stack is invisible to PeekWindow and PopWindow, so it has to be closed
  // by its own code or by a hook.
  if (doAddToStack) WindowStack.push_back(window);
  return window;
}

Object* GameController::SpawnUIScreenIfExists(const std::string& name, bool doAddToStack) {
  if (!Runtime::current().layouts().exists("UIScreens/" + name)) return nullptr;
  return SpawnUIScreen(name, doAddToStack);
}

void GameController::PushWindow(Object* window) {
  if (!window) return;
  pruneStack();
  for (auto& w : WindowStack)
    if (w.get() == window) return;
  WindowStack.push_back(window);
}

Object* GameController::PopWindow() {
  pruneStack();
  if (WindowStack.empty()) return nullptr;
  Object* top = WindowStack.back().get();
  WindowStack.pop_back();
  return top;
}

Object* GameController::PeekWindow() {
  pruneStack();
  return WindowStack.empty() ? nullptr : WindowStack.back().get();
}

std::vector<std::string> GameController::windowNames() const {
  std::vector<std::string> names;
  // Being const, this cannot prune, so it skips empty handles itself, and also windows already
  // waiting to be destroyed.
  for (auto& w : WindowStack)
    if (w && !w->destroyRequested()) names.push_back(w->name());
  return names;
}

void GameController::Update(float) {
  if (instance != this) return;
  Runtime& rt = Runtime::current();
  if (!rt.input().backKeyDown()) return;
  platform::log::info("当前模式:{}", GameModeName(CurrentGameMode()));

  // The order decides which overlay closes when several show. Each press closes one and returns,
  // before the input gate is asked. The shop's tip goes before the shop it belongs to.
  if (hooks.ratePanel.isActive()) return hooks.ratePanel.close();
  if (hooks.settingsPanel.isActive()) return hooks.settingsPanel.close();
  if (hooks.shop.isActive()) {
    if (hooks.shopTip.isActive()) return hooks.shopTip.close();
    return hooks.shop.close();
  }
  if (hooks.gameOver.isActive()) return hooks.gameOver.close();
  if (hooks.modeUnlockedTip.isActive()) return hooks.modeUnlockedTip.close();
  if (hooks.introOffStack.isActive()) return hooks.introOffStack.close();
  if (hooks.closeDailyBoard && hooks.closeDailyBoard()) return;

  if (!rt.inputGatePass(0.5f)) return;
  // Tells the "GamePlay" branch of OnBackButtonPressed that the press came from the back key, so
  // it leaves the game instead of only opening the confirm window.
  IsEscape = true;
  bool tutorial = hooks.tutorialRunning && hooks.tutorialRunning();
  bool gameplay = hooks.gameplayExists && hooks.gameplayExists();
  if (CurrentGameMode() == GameMode::setting || tutorial || !gameplay || !hooks.openInGameSettings)
    OnBackButtonPressed();
  else
    hooks.openInGameSettings();
}

void GameController::OnBackButtonPressed() {
  Runtime& rt = Runtime::current();
  Object* top = PeekWindow();
  if (!top) {
    rt.inputGate().close(rt.unscaledTime(), 0.5f);
    return;
  }
  const std::string name = top->name();

  if (name == "GamePlay_help") {
    if (hooks.clearTutorialRunning) hooks.clearTutorialRunning();
    shell::AudioManager::instance().PlayButtonClick();
    DestroyWindow(PopWindow());
    SpawnUIScreen("MainScreen", true);
    return;
  }
  if (name == "MainScreen") {
    if (hooks.lockedTipShowing && hooks.lockedTipShowing()) {
      if (hooks.hideLockedTips) hooks.hideLockedTips();
      return;
    }
    // A settings panel or rating prompt that exists ends the step here even while hidden; the
    // opener further down is reached when neither exists.
    if (hooks.settingsPanel.exists && hooks.settingsPanel.exists()) {
      if (hooks.settingsPanel.isActive()) hooks.settingsPanel.close();
      return;
    }
    if (hooks.ratePanel.exists && hooks.ratePanel.exists()) {
      if (hooks.ratePanel.isActive()) hooks.ratePanel.close();
      return;
    }
    if (hooks.shop.isActive()) {
      shell::AudioManager::instance().PlayButtonClick();
      hooks.shop.close();
      return;
    }
    bool menu = hooks.mainMenuExists && hooks.mainMenuExists();
    bool terms = hooks.termsPanelShowing && hooks.termsPanelShowing();
    if (menu && !terms && hooks.showRateUs) hooks.showRateUs();
    return;
  }
  if (name == "GamePlay") {
    // With IsEscape set the stack runs [GamePlay], [GamePlay, Quit-Confirm-Play], then back to
    // [GamePlay] and finally [MainScreen]. The flag is cleared before leaveGameForMenu because
    // that calls this method again.
    SpawnUIScreen("Quit-Confirm-Play", true);
    if (!IsEscape) return;
    IsEscape = false;
    leaveGameForMenu();
    return;
  }
  if (name == "GameOver") {
    if (hooks.gameOver.close) hooks.gameOver.close();
    return;
  }
  // PlayRemoval returning false means no animation takes care of the window, so it is destroyed
  // directly. Either way its entry leaves the stack now, not when the object is gone.
  if (!platform::WindowTransition::PlayRemoval(*top)) Object::Destroy(top);
  PopWindow();
  rt.inputGate().close(rt.unscaledTime(), 0.5f);
}

// Shared by the back key's gameplay branch and the home step: close what is on top of
// the game, drop the game's window and open the main menu.
void GameController::leaveGameForMenu() {
  if (hooks.removeBanner) hooks.removeBanner();
  shell::AudioManager::instance().PlayButtonClick();
  // This closes the window above the game, normally the confirm or settings window, so that the
  // next line pops the game itself.
  OnBackButtonPressed();
  DestroyWindow(PopWindow());
  SpawnUIScreen("MainScreen", true);
  RemoveLeftoverGameplay();
}

void GameController::OnHomeButtonPressed() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  leaveGameForMenu();
}

void GameController::RestartGamePlay() {
  Object* top = PeekWindow();
  if (!top) return;
  // Only a GameOver window is removed from view here; any other top window is just taken off the
  // stack.
  if (top->name() == "GameOver" && !platform::WindowTransition::PlayRemoval(*top)) Object::Destroy(top);
  PopWindow();
}

void GameController::closeParentObject() {
  if (hooks.closeParentObject) hooks.closeParentObject();
}

bool GameController::isInternetAvailable() const { return Runtime::current().networkReachable(); }

int GameController::getLaunchCount() const {
  return Runtime::current().prefs().getInt(persistence::keys::LaunchCount.name,
                                           persistence::keys::LaunchCount.defaultValue);
}

// Counts under LaunchCountForUpdate, a different key from the one getLaunchCount reads.
void GameController::UpdateLaunchFrequency() {
  auto& prefs = Runtime::current().prefs();
  const auto& key = persistence::keys::LaunchCountForUpdate;
  // A damaged or edited store may hold the largest integer: the count stays there.
  const int launches = prefs.getInt(key.name, key.defaultValue);
  prefs.setInt(key.name, launches < std::numeric_limits<int>::max() ? launches + 1 : launches);
}

void GameController::compareToCurrent(const std::vector<std::string>& listStr) {
  if (hooks.compareToCurrent) hooks.compareToCurrent(listStr);
}

}  // namespace shell
