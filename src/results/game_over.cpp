/*
 * Shows the result of a finished game and leads the player on to a new game or the main menu. The
 * board and the screen stack reach the window through hooks connected in Awake: setScore fills it,
 * and the stack's close request goes through onStackClose. Home, close and the back key all end in
 * hideGameover, with inBackAction_ telling the window's own request to the stack from one made by
 * the player. Once leaving_ is set, retry, home and close do nothing more, so the window is left
 * only once.
 */
#include "results/game_over.h"

#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/prefs_access.h"
#include "platform/i18n.h"
#include "platform/log.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/text.h"
#include "results/new_best_animation.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"

namespace results {

using platform::Object;
using shell::GameController;
using shell::GameMode;
namespace keys = persistence::keys;
namespace tween = platform::tween;

GameOver* GameOver::instance = nullptr;
GameOver::Hooks GameOver::hooks;

namespace {

// Null when the layout leaves the key out or the object has no Text; the users of these fields
// check for that.
platform::Text* TextOf(const platform::Properties& props, const char* key) {
  Object* o = props.object(key);
  return o ? o->get<platform::Text>() : nullptr;
}

// How the window names the mode under its title.
const char* ModeTitle(GameMode mode) {
  switch (mode) {
    case GameMode::classic: return platform::N_("Classic");
    case GameMode::plus: return platform::N_("Plus");
    case GameMode::bomb: return platform::N_("Bomb");
    case GameMode::hexa: return platform::N_("Hexa");
    case GameMode::timer: return platform::N_("Survival");
    default: return "";
  }
}

// The daily game's name under the title.
constexpr const char* kDailyTitle = platform::N_("Daily Puzzle");

// All five button handlers ask this before acting, and a refused press has no effect. The back key
// passes through it too, because onStackClose calls the home handler.
bool GatePass() { return platform::Runtime::current().inputGatePass(0.5f); }

}  // namespace

std::string GameOver::LevelName(GameMode mode) {
  switch (mode) {
    case GameMode::classic: return "Level1";
    case GameMode::plus: return "Level2";
    case GameMode::bomb: return "Level3";
    case GameMode::timer: return "Level4";
    case GameMode::hexa: return "Level5";
    default: return "";
  }
}

void GameOver::load(const platform::Properties& props) {
  txtScore = TextOf(props, "txtScore");
  txtBestScore = TextOf(props, "txtBestScore");
  txtMode = TextOf(props, "txtMode");
  ImageBG = props.object("ImageBG");
  newScoreFlag = props.object("newScoreFlag");
  if (Object* a = props.object("anim")) anim = a->get<NewBestAnimation>();
  // Emptied first because the loop appends; loading twice would otherwise list the stars twice.
  Star.clear();
  for (Object* s : props.objects("Star")) Star.push_back(s);
  buttons_ = {{props.object("btnRetry"), &GameOver::OnRetryButtonPressed},
              {props.object("btnHome"), &GameOver::OnHomeButtonPressed},
              {props.object("btnClose"), &GameOver::OnCloseButtonPressed},
              {props.object("btnLeaderboard"), &GameOver::OnLeaderboardButtonPressed},
              {props.object("btnShare"), &GameOver::OnShareButtonPressed}};
}

void GameOver::Awake() {
  if (instance && instance != this) {
    Object* old = &instance->object();
    if (old != &object()) {
      platform::log::info("a new game-over window replaces the old one");
      Object::Destroy(old);
    }
  }
  // Taken over here, so that when the old window's OnDestroy runs later it finds another instance
  // and leaves the pointer alone.
  instance = this;
  object().rect().setLocalPosition({0, 0});
  for (auto& [button, action] : buttons_) {
    auto* b = button ? button->get<platform::Button>() : nullptr;
    if (b) b->addListener([this, action = action] { (this->*action)(); });
  }
  installHooks();
}

void GameOver::OnEnable() {
  object().rect().setLocalPosition({0, 0});
  if (Object* bg = ImageBG.get()) bg->rect().setLocalScale(2.0f);
}

void GameOver::Start() {
  // The stack pushes a window after building it, so the push here only catches windows
  // opened some other way.
  if (auto* stack = GameController::instance) stack->PushWindow(&object());
}

void GameOver::OnDestroy() {
  // Drops the connections made in installHooks along with the window.
  hooks_.clear();
  if (instance == this) instance = nullptr;
}

// Connects the window to the board and the stack. The score hook finds the GameOver on the window
// it is handed, while the others go through `instance` and so answer for the newest window, or
// with false when there is none.
void GameOver::installHooks() {
  hooks_.push_back(board::GamePlay::hooks.setScore.connect([](Object& window, GameMode m, int score, int best) {
    if (auto* g = window.get<GameOver>()) g->setScore(m, score, best);
  }));
  hooks_.push_back(board::GamePlay::hooks.gameOverShowing.connect([] { return instance && instance->IsOver; }));
  GameController::hooks.gameOver.connect(
      hooks_, [] { return instance != nullptr; },
      [] { return instance && !instance->leaving_ && instance->object().activeInHierarchy(); },
      [] {
        if (instance) instance->onStackClose();
      });
}

// ---- filling the window ----------------------------------------------------------------

void GameOver::setScore(GameMode GamePlayMode, int score, int bestScore, const std::string&) {
  if (GameController::hooks.removeBanner) GameController::hooks.removeBanner();
  object().rect().setLocalPosition({0, 0});
  mode = GamePlayMode;
  // The daily game is a classic game that leaves classic's saved game and leaderboard alone.
  const bool daily = board::GamePlay::instance && board::GamePlay::instance->isDaily();
  if (auto* t = txtMode.get()) t->setText(platform::Tr(daily ? kDailyTitle : ModeTitle(mode)));

  // A second call must end the running count, or two routines would write to txtScore in turn.
  if (countUp_) StopRoutine(countUp_);
  countUp_ = StartRoutine(CountUp(score));

  if (score < bestScore) {
    if (Object* flag = newScoreFlag.get()) flag->setActive(false);
  } else {
    // Equalling the best counts as a new best.
    if (auto* a = anim.get()) a->setEnabled(true);
    Invoke("ShowNewScoreFlag", 0.4f, [this] { showNewScoreFlag(); });
    if (!daily) updateToServer(score);
  }
  if (auto* t = txtBestScore.get()) t->setText(platform::GroupedNumber(bestScore));

  if (std::string level = LevelName(mode); !level.empty()) platform::Analytics().levelFinish(level);
  // The mode's saved game belongs to the game just finished. A daily game runs under a normal
  // mode, so deleting here would lose that mode's own unfinished game.
  if (!daily) discardSavedGame(mode);
}

// Counts up in steps of a thirtieth of the score, rounded down, and shows the exact score last.
// For 1000 the step is 33, so the text runs 0, 33, ... 990 and then 1000. Below 30 the step is 0,
// which would never end the loop, so the score appears at once.
platform::Routine GameOver::CountUp(int score) {
  auto show = [this](int value) {
    if (auto* t = txtScore.get()) t->setText(platform::GroupedNumber(value));
  };
  if (auto* t = txtScore.get()) t->object().rect().setLocalScale(1.2f);
  const int step = score / 30;
  if (step > 0) {
    for (int i = 0; i <= score; i += step) {
      show(i);
      co_await platform::Seconds(0.01f);
    }
  }
  show(score);
  if (auto* t = txtScore.get()) t->object().rect().setLocalScale(1.0f);
}

void GameOver::showNewScoreFlag() {
  Object* flag = newScoreFlag.get();
  if (!flag) return;
  // Shrunk to nothing before it is switched on, so the badge does not flash at full size before it
  // pops in.
  flag->rect().setLocalScale(0.0f);
  flag->setActive(true);
  tween::Pop(*flag, 1, 0.3f).setEase(platform::Ease::OutBack);
  shell::AudioManager::instance().PlayOneShot("newbest");
}

void GameOver::discardSavedGame(GameMode m) {
  const std::string suffix = persistence::ModeSuffix(m);
  // A mode without a suffix has no saved game of its own, so no key is touched.
  if (suffix.empty()) return;
  persistence::Delete(keys::GameModeFor, suffix);
  persistence::Delete(keys::GameDataFor, suffix);
  persistence::Delete(keys::lastMoveDataFor, suffix);
  persistence::Delete(keys::ReplayFor, suffix);
}

void GameOver::updateToServer(int score) {
  // An unfilled slot counts as not logged in, and the score is then not uploaded.
  if (!hooks.isFacebookState || !hooks.isFacebookState()) return;
  if (!hooks.updateUserInfo) return;
  hooks.updateUserInfo({{std::string("high_") + shell::GameModeName(mode), score}}, true);
}

platform::Routine GameOver::ShowStars(int starCount) {
  co_await platform::Seconds(0.5f);
  // From here the gameOverShowing hook answers true; retry and home set it back.
  IsOver = true;
  for (size_t i = 0; i < Star.size(); ++i) {
    co_await platform::Seconds(0.3f);
    // With a starCount of 2, stars 0 and 1 are switched on and the rest are switched off.
    if (Object* s = Star[i].get()) s->setActive(int(i) < starCount);
  }
}

// ---- buttons ---------------------------------------------------------------------------

void GameOver::OnRetryButtonPressed() {
  if (leaving_ || !GatePass()) return;
  // Holds 1 only while the restart below runs, and is put back to 0 before RunAfterGameOver.
  persistence::Set(keys::key_PlayInterstitial, 1);
  IsOver = false;
  if (hooks.showBanner) hooks.showBanner();
  board::GamePlay* play = board::GamePlay::instance;
  if (play) play->IsGameOvers = false;
  shell::PlayButtonClick();
  if (auto* tray = board::BlockTrayManager::instance) tray->ResetGame();
  // Set before the stack restarts, so that a close request arriving during the restart finds the
  // window no longer open.
  leaving_ = true;
  if (auto* stack = GameController::instance) stack->RestartGamePlay();
  if (play) {
    // The window goes now; the gameplay screen plays its entrance on its own clock.
    play->Invoke("doActionAni", 0.3f, [play] { play->doActionAni(); });
    play->SetTimer(60);
  }
  persistence::Set(keys::key_PlayInterstitial, 0);
  board::GamePlay::RunAfterGameOver();
}

void GameOver::OnHomeButtonPressed() {
  if (leaving_ || !GatePass()) return;
  // Remembers the mode just played; a daily game leaves the remembered mode as it was.
  if (!(board::GamePlay::instance && board::GamePlay::instance->isDaily()))
    persistence::Set(keys::Key_Date, shell::GameModeName(shell::CurrentGameMode()));
  IsOver = false;
  if (GameController::hooks.removeBanner) GameController::hooks.removeBanner();
  shell::PlayButtonClick();
  runBackAction();
  persistence::Set(keys::key_PlayInterstitial, 0);
}

void GameOver::OnCloseButtonPressed() {
  if (leaving_ || !GatePass()) return;
  shell::PlayButtonClick();
  runBackAction();
}

void GameOver::OnLeaderboardButtonPressed() {
  if (GatePass()) shell::PlayButtonClick();
}

void GameOver::OnShareButtonPressed() {
  if (GatePass()) shell::PlayButtonClick();
}

// Asks the stack to go back, with the flag raised so that the answering onStackClose hides the
// window instead of calling the home handler again. The flag can be lowered afterwards because
// hideGameover keeps the object until its shrinking tween ends. Without a stack the window hides
// itself directly.
void GameOver::runBackAction() {
  auto* stack = GameController::instance;
  if (!stack) return hideGameover();
  inBackAction_ = true;
  stack->OnBackButtonPressed();
  inBackAction_ = false;
}

// The back key arrives with the flag down and takes the home step, which calls the stack again
// through runBackAction; that second request arrives with the flag up and closes the window.
void GameOver::onStackClose() {
  if (inBackAction_) hideGameover();
  else OnHomeButtonPressed();
}

void GameOver::hideGameover() {
  if (leaving_) return;
  leaving_ = true;
  if (auto* stack = GameController::instance) {
    stack->PopWindow();  // this window, kept until it has shrunk away
    // The second pop yields the gameplay screen beneath this window, which is destroyed before the
    // main screen takes its place.
    if (Object* game = stack->PopWindow()) Object::Destroy(game);
    stack->SpawnUIScreen("MainScreen", true);
  }
  Object& self = object();
  // The card stays on screen for another 0.3 s and must not take presses meanwhile.
  if (auto* group = self.get<platform::FadeGroup>()) group->setInteractable(false);
  // Moves the card behind the newly spawned main screen in sibling order, so it is drawn on top
  // while it shrinks.
  self.setAsLastSibling();
  // Ends tweens still running on the card, which could otherwise work against the closing one.
  tween::KillTweensOf(self);
  // What follows the game over (rating prompt or advert) comes once the card has gone.
  tween::Pop(self, 0, 0.3f).setEase(platform::Ease::InBack).onComplete([&self] {
    Object::Destroy(&self);
    board::GamePlay::RunAfterGameOver();
  });
}

}  // namespace results
