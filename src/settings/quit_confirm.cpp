/*
 * Holds the button handlers and pause handling of the two quit confirmations. Each handler asks
 * the input gate first, so a refused press makes no sound and changes nothing. The play version
 * pauses and resumes with its own visibility, while the app version resumes just the pause it made
 * itself.
 */
#include "settings/quit_confirm.h"

#include <functional>

#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "economy/ads_manager.h"
#include "persistence/game_data_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/widgets/button.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"

namespace settings {

using namespace platform;
using shell::GameController;

namespace {

void Bind(Object& root, const char* name, std::function<void()> fn) {
  Object* o = root.findDeep(name);
  if (auto* b = o ? o->get<Button>() : nullptr) b->addListener(std::move(fn));
}

// Names no window: it acts on the stack's current one, so the handlers call it while their
// confirmation is still on top.
void CloseTopWindow() {
  if (GameController* stack = GameController::instance) stack->OnCloseButtonPressed();
}

void PauseGame(bool paused) {
  if (auto* play = board::GamePlay::instance) play->TogglePauseGame(paused);
}

}  // namespace

void QuitconfirmPlay::Awake() {
  Bind(object(), "btn_close", [this] { OnCloseButtonPressed(); });
  Bind(object(), "btn_ok", [this] { OnOkButtonPressed(); });
}

void QuitconfirmPlay::OnEnable() { PauseGame(true); }
void QuitconfirmPlay::OnDisable() { PauseGame(false); }

void QuitconfirmPlay::OnCloseButtonPressed() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  shell::PlayButtonClick();
  CloseTopWindow();
}

void QuitconfirmPlay::OnOkButtonPressed() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  if (auto* ads = economy::adsManager::instance) ads->removeBanner();
  shell::PlayButtonClick();
  // The board and the saved game are reset while the game screen still exists; it is destroyed
  // further down.
  if (auto* tray = board::BlockTrayManager::instance) tray->ResetGame();
  if (auto* data = persistence::GameDataManager::instance) data->ResetGameData();
  CloseTopWindow();
  GameController* stack = GameController::instance;
  if (!stack) return;
  // With the confirmation closed, the window now on top is taken to be the game. It leaves the
  // stack before it is destroyed, so the stack does not keep an entry for a dead object, and the
  // main menu then opens in its place.
  if (Object* game = stack->PeekWindow()) {
    stack->PopWindow();
    Object::Destroy(game);
  }
  stack->SpawnUIScreen("MainScreen", true);
}

void QuitconfirmGame::Awake() {
  Bind(object(), "btn_close", [this] { OnCloseButtonPressed(); });
  Bind(object(), "btn_ok", [this] { OnOkButtonPressed(); });
}

void QuitconfirmGame::OnEnable() {
  // A game another window already paused (the in-game menu) stays that window's to resume.
  board::GamePlay* play = board::GamePlay::instance;
  // False without a game or with one already paused. Opened over the paused in-game menu, for
  // example, it stays false and OnDisable() leaves the pause alone.
  pausedGame_ = play && !play->isGamePaused;
  if (pausedGame_) play->TogglePauseGame(true);
}

void QuitconfirmGame::OnDisable() {
  if (pausedGame_) PauseGame(false);
  // Cleared so that each showing starts from its own check in OnEnable().
  pausedGame_ = false;
}

void QuitconfirmGame::OnCloseButtonPressed() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  shell::PlayButtonClick();
  CloseTopWindow();
}

void QuitconfirmGame::OnOkButtonPressed() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  shell::PlayButtonClick();
  CloseTopWindow();
  // The controller lives for the whole run, so the quit survives this window going away.
  if (GameController* stack = GameController::instance)
    stack->Invoke("quit", 0.4f, [] {
      log::info("Quitting Game..");
      Runtime::current().requestQuit();
    });
}

}  // namespace settings
