/*
 * Runs the in-game menu around one flag, isMenuOpened, and leaves most closing to the window
 * stack. The menu button and the backdrop share a handler that opens a closed menu and sends an
 * open one through the stack's back step, which reaches fold() by the removal callback set in
 * Awake. Opening looks at the top window before it pushes the menu, because that decides whether
 * the game is paused; pausedGame_ keeps the answer for releaseGame(). Both closing routes, the
 * back step and CloseMenu(), meet in fold().
 */
#include "settings/drop_down_menu.h"

#include <functional>

#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/window_transition.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"

namespace settings {

using platform::Object;
using platform::Vec2;
using shell::GameController;

Settings* Settings::_instance = nullptr;

namespace {

// The list drops from its top edge: it unfolds from this height (a share of its own) and
// folds back to it.
constexpr float kFoldedScale = 0.2f;
constexpr float kOpenSeconds = 0.25f;
constexpr float kCloseSeconds = 0.2f;


bool GatePasses(float lockSeconds) { return platform::Runtime::current().inputGatePass(lockSeconds); }

void Back() {
  if (GameController* stack = GameController::instance) stack->OnBackButtonPressed();
}

// A missing object, or one without a Button, is passed over, so a layout may leave out buttons
// without upsetting the rest of the binding.
void OnClick(Object* o, std::function<void()> fn) {
  if (auto* b = o ? o->get<platform::Button>() : nullptr) b->addListener(std::move(fn));
}

}  // namespace

void Settings::load(const platform::Properties& props) {
  if (Object* o = props.object("MenuButtonImage")) MenuButtonImage = o->get<platform::Image>();
  // The current name is passed as the fallback, so it stays when the layout gives none. A name
  // that is still empty is skipped by showMenuSprite() and the icon keeps its picture.
  MenuOpenedSprite = props.text("MenuOpenedSprite", MenuOpenedSprite);
  MenuClosedSprite = props.text("MenuClosedSprite", MenuClosedSprite);
  SettingContent = props.object("SettingContent");
  menuButton = props.object("menuButton");
  backdrop = props.object("backdrop");
}

void Settings::Awake() {
  _instance = this;
  // The back step removes a window through its transition; this one folds away and stays.
  auto* transition = object().get<platform::WindowTransition>();
  if (!transition) transition = object().add<platform::WindowTransition>();
  transition->setRemoval([this] { fold(); });
  bindButtons();
  // The closed look is set at once, without the fold animation, to match isMenuOpened, which
  // starts as false.
  if (Object* list = SettingContent.get()) list->setActive(false);
  if (Object* shade = backdrop.get()) shade->setActive(false);
  showMenuSprite(MenuClosedSprite);
}

void Settings::OnDisable() {
  // The menu goes with its screen (home, a new game screen): the game must not stay paused.
  releaseGame();
}

void Settings::OnDestroy() {
  // A menu that woke later has already put itself here, and the end of the older one must not
  // clear it.
  if (_instance == this) _instance = nullptr;
}

void Settings::bindButtons() {
  OnClick(menuButton.get(), [this] { OnMenuButtonPressed(); });
  if (Object* shade = backdrop.get()) {
    OnClick(shade, [this] { OnMenuButtonPressed(); });
    // The backdrop's direct children get the handler too, so a tap that lands on one of them also
    // folds the menu.
    for (size_t i = 0; i < shade->childCount(); ++i) OnClick(shade->child(i), [this] { OnMenuButtonPressed(); });
  }
  Object* list = SettingContent.get();
  if (!list) return;
  OnClick(list->findDeep("btn_store"), [this] { OnStoreButtonPressed(); });
  OnClick(list->findDeep("btn_home"), [this] { OnHomeButtonPressed(); });
  OnClick(list->findDeep("btn_restart"), [this] { OnRestartButtonPressed(); });
}

void Settings::OnMenuButtonPressed() {
  if (!GatePasses(1.0f)) return;
  shell::PlayButtonClick();
  if (isMenuOpened) Back();
  else OpenMenu();
}

void Settings::OpenMenu() {
  // Set before the animation and the push, so a completion callback left from an earlier fold sees
  // an open menu and hides nothing.
  isMenuOpened = true;
  showMenuSprite(MenuOpenedSprite);
  playOpenSettings();
  GameController* stack = GameController::instance;
  // Has to be read before PushWindow below: afterwards the top window would be the menu object
  // itself and the name test would fail.
  Object* top = stack ? stack->PeekWindow() : nullptr;
  // Over a window with another name the game is left alone and pausedGame_ is not set, so closing
  // the menu does not end a pause that belongs to something else.
  if (board::GamePlay* play = board::GamePlay::instance; play && top && top->name() == "GamePlay") {
    play->TogglePauseGame(true);
    pausedGame_ = true;
  }
  if (stack) stack->PushWindow(&object());
}

// PopWindow() names no window, so the top is compared first: with some other window above the menu
// the stack stays as it is and the menu just folds.
void Settings::CloseMenu() {
  shell::PlayButtonClick();
  // Closed by hand, the menu leaves the window stack itself.
  if (GameController* stack = GameController::instance; stack && stack->PeekWindow() == &object())
    stack->PopWindow();
  fold();
}

void Settings::fold() {
  // Cleared before the closing tweens start, because their completion callbacks read it to decide
  // whether the list and the backdrop may go inactive.
  isMenuOpened = false;
  showMenuSprite(MenuClosedSprite);
  playCloseSettings();
}

void Settings::OnLeaderBoardButtonPressed() {
  if (!GatePasses(0.5f)) return;
  shell::PlayButtonClick();
  platform::log::info("Leaderboard stuff goes here..");
}

void Settings::OnAchievementsButtonPressed() {
  if (!GatePasses(0.5f)) return;
  shell::PlayButtonClick();
  platform::log::info("Achievement stuff goes here..");
}

void Settings::OnAboutButtonPressed() {
  if (!GatePasses(0.5f)) return;
  shell::PlayButtonClick();
  platform::log::info("About stuff goes here..");
}

void Settings::OnStoreButtonPressed() {
  if (!GatePasses(0.5f)) return;
  // The menu has to be off the stack before the store goes on, or it would remain there as a
  // folded window underneath.
  CloseMenu();
  shell::PlayButtonClick();
  if (GameController* stack = GameController::instance) stack->SpawnUIScreen("Store", true);
}

void Settings::OnHomeButtonPressed() {
  platform::log::info("返回主菜单");
  if (!GatePasses(0.5f)) return;
  shell::PlayButtonClick();
  // The first step folds the menu away, the second is the game's own back step.
  Back();
  Back();
}

void Settings::OnRestartButtonPressed() {
  platform::log::info("重启游戏");
  // The mode is tested first, so in setting mode the press ends here without asking the input
  // gate.
  if (shell::CurrentGameMode() == shell::GameMode::setting || !GatePasses(0.5f)) return;
  shell::PlayButtonClick();
  Back();
  if (auto* tray = board::BlockTrayManager::instance) tray->ResetGame();
  if (auto* data = persistence::GameDataManager::instance) data->ResetGameData();
  if (auto* play = board::GamePlay::instance) play->clearDictionary();
}

void Settings::showMenuSprite(const std::string& sprite) {
  if (platform::Image* icon = MenuButtonImage.get(); icon && !sprite.empty()) icon->setSprite(sprite);
}

void Settings::releaseGame() {
  // fold() and OnDisable() can both get here for one opening. The flag lets the first call resume
  // the game and turns the second into nothing.
  if (!pausedGame_) return;
  pausedGame_ = false;
  if (auto* play = board::GamePlay::instance) play->TogglePauseGame(false);
}

// "Open-Settings": the list drops down from under the button, the backdrop fades in.
void Settings::playOpenSettings() {
  if (Object* shade = backdrop.get()) {
    shade->setActive(true);
    // A fold still under way would keep pulling the alpha down against the new fade, so its tweens
    // are stopped first.
    platform::tween::KillTweensOf(*shade);
    platform::FadeGroup& group = shade->getOrAdd<platform::FadeGroup>();
    group.setAlpha(0);
    platform::tween::Fade(group, 1, kOpenSeconds).setUnscaled();
  }
  Object* list = SettingContent.get();
  if (!list) return;
  list->setActive(true);
  platform::tween::KillTweensOf(*list);
  platform::FadeGroup& group = list->getOrAdd<platform::FadeGroup>();
  // Undoes the false set by the last fold; without it a reopened list would stay closed to taps.
  group.setInteractable(true);
  group.setAlpha(0);
  // The fade takes 0.25 * 0.6 = 0.15 seconds, so the list is fully visible while it is still
  // unfolding.
  platform::tween::Fade(group, 1, kOpenSeconds * 0.6f).setUnscaled();
  platform::tween::Scale(*list, Vec2{1, 1}, kOpenSeconds)
      .setFrom(Vec2{1, kFoldedScale})
      .setEase(platform::Ease::OutBack)
      .setUnscaled();
}

// "Close-Settings": the list folds back up into the button and both go inactive. The
// game runs on as soon as the fold starts, so a window opened right after it (the leave
// confirmation of going home) may pause the game again.
void Settings::playCloseSettings() {
  releaseGame();
  Object* list = SettingContent.get();
  Object* shade = backdrop.get();
  platform::Weak<Settings> self(this);
  // Shared by both closing tweens. The weak references cover a menu or object destroyed before the
  // tween ends, and the flag test keeps a menu that was opened again on screen.
  auto hideWhenClosed = [self](Object* o) {
    Settings* menu = self.get();
    if (o && menu && !menu->isMenuOpened) o->setActive(false);
  };
  if (shade && shade->activeSelf()) {
    platform::tween::KillTweensOf(*shade);
    platform::Weak<Object> ref(shade);
    platform::tween::Fade(shade->getOrAdd<platform::FadeGroup>(), 0, kCloseSeconds).setUnscaled().onComplete([ref, hideWhenClosed] {
      hideWhenClosed(ref.get());
    });
  }
  // A list that is already inactive has nothing to fold, so a repeated fold() ends here.
  if (!list || !list->activeSelf()) return;
  platform::tween::KillTweensOf(*list);
  platform::FadeGroup& group = list->getOrAdd<platform::FadeGroup>();
  group.setInteractable(false);
  platform::tween::Fade(group, 0, kCloseSeconds).setEase(platform::Ease::InQuad).setUnscaled();
  platform::Weak<Object> ref(list);
  platform::tween::Scale(*list, Vec2{1, kFoldedScale}, kCloseSeconds)
      .setEase(platform::Ease::InBack)
      .setUnscaled()
      .onComplete([ref, hideWhenClosed] { hideWhenClosed(ref.get()); });
}

}  // namespace settings
