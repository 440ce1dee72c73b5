/*
 * Runs the main menu: it shows the best scores and the daily card, starts the chosen mode, and
 * handles mode locks, the terms panel and the side panels. Awake makes this the current menu,
 * fills the back-key slots of GameController and binds the buttons by name; Start then pushes the
 * window and checks the locks. A mode button goes through chooseMode, which compares the stored
 * Key_Date with its entry in kModes and picks the resume or the fresh-start step. First-visit
 * flags, play counts and scores live in the preferences, while features built elsewhere are
 * reached through `hooks`, which may be empty.
 */
#include "shell/main_screen.h"

#include <filesystem>
#include <system_error>

#include <algorithm>
#include <charconv>

#include "persistence/amounts.h"
#include "persistence/prefs_access.h"
#include "platform/i18n.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/services/analytics.h"
#include "platform/services/calendar.h"
#include "platform/services/system_browser.h"
#include "platform/settings.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/daily_puzzle.h"
#include "shell/date_time_manager.h"
#include "shell/game_config.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"
#include "shell/message_banner.h"
#include "shell/play_counter.h"
#include "shell/turn_script.h"
#include "shell/video_passes.h"

namespace shell {

using namespace platform;
namespace keys = persistence::keys;
using persistence::Get;
using persistence::Set;

MainScreen* MainScreen::instance = nullptr;
MainMenuHooks MainScreen::hooks;

namespace {

constexpr float kTipDrop = 300;  // the locked-mode tips and panels drop in from this high

const char* kNoVideo = N_("Video has no load yet!");

// The daily card's words, one place each.
namespace text {
// N_ leaves the text untranslated here; showDailyCard passes it through Tr when it fills the
// label.
constexpr const char* kDailyPlay = N_("Play");
// One day has a phrase of its own for the singular. From two on the number replaces "{}", so 3
// gives "Streak: 3 days"; a translation that lacks "{}" is shown as it stands.
std::string DailyStreak(int days) {
  if (days <= 0) return Tr("A new puzzle every day");
  if (days == 1) return Tr("Streak: 1 day");
  std::string words = Tr("Streak: {} days");
  if (auto at = words.find("{}"); at != std::string::npos) words.replace(at, 2, std::to_string(days));
  return words;
}
// The mode-unlocked tip names the mode that opened, in the player's language.
constexpr const char* kBombOpen = N_("Bomb mode is now open!");
constexpr const char* kSurvivalOpen = N_("Survival mode is now open!");
}  // namespace text

void SendLevel(const char* level) {
  Analytics().event(level, "level");
  Analytics().levelStart(level);
}

// A best score as stored: a decimal integer; anything else counts as 0.
int StoredScore(const std::string& suffix) {
  std::string text = Get(keys::BestFor, suffix);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "120x" parses as 120 without an error but stops before the end, while a
  // number too large for an int fails through ec. Both count as 0.
  if (ec != std::errc() || end != text.data() + text.size()) {
    log::error("best score BestFor{} \"{}\" is not a number; counting 0", suffix, text);
    return 0;
  }
  return value;
}

// Writes into the first Text of the named object or its children. A missing root, object or Text
// is passed over, so a layout may leave a label out.
void SetLabel(Object* root, const char* name, const std::string& value) {
  if (!root) return;
  Object* o = root->name() == name ? root : root->findDeep(name);
  if (!o) return;
  if (auto* t = o->getInChildren<Text>()) t->setText(value);
}

// Opens an overlay panel (not pushed) when its layout exists; logs and gives null otherwise.
Object* SpawnPanel(const std::string& screen) {
  auto* stack = GameController::instance;
  Object* panel = stack ? stack->SpawnUIScreenIfExists(screen, false) : nullptr;
  if (!panel) log::info("menu: there is no \"{}\" panel yet", screen);
  return panel;
}

// What differs between the five mode buttons.
struct ModeEntry {
  GameMode mode;
  const char* token;  // "KeyGotoMode"
  const char* saved;  // "Key_Date" of a game of this mode in progress
  const char* level;  // analytics id
  // Taken when Key_Date names this mode or some other one; freshStart is taken when it is "Null".
  void (MainScreen::*resumeStep)();
  void (MainScreen::*freshStart)();
  bool hidesTip;  // every mode but hexa closes the mode-unlocked tip first
};

// The order differs from the enum, so rows are found by their mode field and not by index.
// Classic's token is "classes" but its saved name is "classic": KeyGotoMode is compared with the
// first and Key_Date with the second.
constexpr ModeEntry kModes[] = {
    {GameMode::classic, "classes", "classic", "Level1", &MainScreen::CentelClasses, &MainScreen::GotoTheClasses, true},
    {GameMode::timer, "timer", "timer", "Level2", &MainScreen::CentelTimer, &MainScreen::GotoTheTimer, true},
    {GameMode::hexa, "hexa", "hexa", "Level3", &MainScreen::CentelHexa, &MainScreen::GotoTheHexa, false},
    {GameMode::plus, "plus", "plus", "Level4", &MainScreen::CencelPlus, &MainScreen::GotoPlayThePlus, true},
    {GameMode::bomb, "bomb", "bomb", "Level5", &MainScreen::CentelBomb, &MainScreen::GotoTheBomb, true},
};

const ModeEntry& EntryFor(GameMode mode) {
  for (const ModeEntry& e : kModes)
    if (e.mode == mode) return e;
  // Classic, the first row, also serves for a mode that has no row, such as `setting`.
  return kModes[0];
}

void ShowMessage(const std::string& text) {
  if (MainScreen::hooks.showMessage) {
    MainScreen::hooks.showMessage(text);
  } else {
    MessageBanner::Show(text);
  }
}

// Pushes the screen on the stack. For "GamePlay" and its variants the stack first pops and
// destroys its top window, which is how the menu goes away when a game starts.
Object* Spawn(const std::string& screen) {
  auto* stack = GameController::instance;
  if (!stack) {
    log::error("menu: no screen stack to open \"{}\"", screen);
    return nullptr;
  }
  return stack->SpawnUIScreen(screen, true);
}

}  // namespace

// --- Life cycle ----------------------------------------------------------------------

void MainScreen::load(const Properties& props) {
  BtnTop_classic = props.object("BtnTop_classic");
  BtnTop_plus = props.object("BtnTop_plus");
  BtnTop_bomb = props.object("BtnTop_bomb");
  BtnTop_hexa = props.object("BtnTop_hexa");
  BtnTop_timer = props.object("BtnTop_timer");
  BtnTop_daily = props.object("BtnTop_daily");
  lockedBombTip = props.object("lockedBombTip");
  lockedTimeTip = props.object("lockedTimeTip");
  protoPanel = props.object("protoPanel");
  facebookPanel = props.object("facebookPanel");
  facebookName = props.object("facebookName");
  facebookImg = props.object("facebookImg");
  loadingSymbol = props.object("loadingSymbol");
  img_title = props.object("img_title");
}

void MainScreen::Awake() {
  // Unlike GameController, the newer menu wins. `instance` moves on to the new menu, and the test
  // in OnDestroy keeps the older one from clearing it afterwards.
  if (instance && instance != this) {
    log::info("a new main menu replaces the older one");
    Object::Destroy(&instance->object());
  }
  instance = this;
  // The back key reads `setting` as "no game on screen". The daily puzzle plays in classic mode,
  // so its flag is cleared as well; otherwise the next classic game would still be marked as the
  // daily one.
  SetCurrentGameMode(GameMode::setting);
  daily::SetRunning(false);

  // The launch dates and the video passes belong to the run, not to one menu.
  Object* home = GameController::instance ? &GameController::instance->object() : nullptr;
  if (!DateTimeManager::instance) (home ? home : Object::Create("DateTimeManager"))->add<DateTimeManager>();
  if (!VideoPasses::instance) (home ? home : Object::Create("VideoPasses"))->add<VideoPasses>();

  // The resting places are read once, before anything moves. Read later, in the middle of an
  // animation, they would be wrong, and the tips and the notice would come to rest somewhere else.
  if (Object* tip = lockedBombTip.get()) bombTipRest_ = tip->rect().localPosition();
  if (Object* tip = lockedTimeTip.get()) timeTipRest_ = tip->rect().localPosition();
  if (Object* notice = facebookPanel.get()) facebookRest_ = notice->rect().localPosition();
  fillStackHooks();
  bindButtons();
  showBestScores();
}

void MainScreen::Start() {
  if (instance != this) return;
  // The spawner may have pushed the menu already; PushWindow never pushes it twice.
  if (auto* stack = GameController::instance) stack->PushWindow(&object());
  checkModeLocked();
  if (hooks.accountName) showAccountName(hooks.accountName());
  if (hooks.accountPicture) showAccountPicture(hooks.accountPicture());
  // The calls run by delay and not in this order: checkProto comes at 0.2 s, the title animation
  // at 1 s.
  Invoke("startMainAni", 1.0f, [this] { startMainAni(); });
  Invoke("checkProto", 0.2f, [this] { checkProto(); });
}

void MainScreen::OnDestroy() {
  // The slots hold lambdas that capture this menu, so the connections must end with it, or the
  // back key would call into a destroyed object.
  hooks_.clear();
  if (instance == this) instance = nullptr;
}

void MainScreen::fillStackHooks() {
  auto& h = GameController::hooks;
  hooks_.push_back(h.lockedTipShowing.connect([this] { return lockedTipShowing(); }));
  hooks_.push_back(h.hideLockedTips.connect([this] { hideLockedTipsNow(); }));
  hooks_.push_back(h.mainMenuExists.connect([] { return instance != nullptr; }));
  hooks_.push_back(h.termsPanelShowing.connect([this] { return termsPanelShowing(); }));
  hooks_.push_back(h.closeParentObject.connect([this] { closeParentObject(); }));
}

void MainScreen::bindButtons() {
  // Connects a button anywhere below the menu by its object name; one that is missing from the
  // layout is skipped. The handler also receives the pressed object, which lets LockedBomb and
  // LockedTime, or the two video buttons, share one method that tells them apart by name.
  auto bind = [this](const char* name, auto fn) {
    Object* o = object().findDeep(name);
    Button* b = o ? o->get<Button>() : nullptr;
    if (!b) return;
    b->addListener([this, o, fn] { fn(this, o); });
  };
  bind("btn_classic", [](MainScreen* m, Object*) { m->OnPlayClassicButtonPressed(); });
  bind("btn_plus", [](MainScreen* m, Object*) { m->OnPlayPlusButtonPressed(); });
  bind("BtnTop_bomb", [](MainScreen* m, Object*) { m->OnPlayBombPressed(); });
  bind("btn_hexa", [](MainScreen* m, Object*) { m->OnPlayHexaButtonPressed(); });
  bind("BtnTop_timer", [](MainScreen* m, Object*) { m->OnPlayTimerButtonPressed(); });
  bind("btn_daily", [](MainScreen* m, Object*) { m->OnPlayDailyPressed(); });
  bind("btn_dailyBoard", [](MainScreen* m, Object*) { m->openDailyBoard(); });
  bind("btn_stats", [](MainScreen* m, Object*) { m->openStatistics(); });
  bind("LockedBomb", [](MainScreen* m, Object* o) { m->clickLockedMode(o); });
  bind("LockedTime", [](MainScreen* m, Object* o) { m->clickLockedMode(o); });
  bind("btn_videoBomb", [](MainScreen* m, Object* o) { m->freeTrailVideo(o); });
  bind("btn_videoSur", [](MainScreen* m, Object* o) { m->freeTrailVideo(o); });
  // A tip closes with its close button or with a tap on its dimmer.
  for (Object* tip : {lockedBombTip.get(), lockedTimeTip.get()})
    for (const char* name : {"btn_close", "btn_dismiss"}) {
      Object* close = tip ? tip->findDeep(name) : nullptr;
      // The pressed button is passed on because hideLockedTip tells the two tips apart by the name
      // of its parent.
      if (auto* b = close ? close->get<Button>() : nullptr) b->addListener([this, close] { hideLockedTip(close); });
    }
  bind("btn_accept", [](MainScreen* m, Object*) { m->acceptProto(); });
  bind("btn_terms", [](MainScreen* m, Object*) { m->clickProto(0); });
  bind("btn_privacy", [](MainScreen* m, Object*) { m->clickProto(1); });
  bind("btn_setting", [](MainScreen* m, Object*) { m->openSetting(); });
  bind("btn_shop", [](MainScreen* m, Object*) { m->openShop(); });
  bind("btn_rank", [](MainScreen* m, Object*) { m->openRankPanel(); });
  bind("btn_moreGame", [](MainScreen* m, Object*) { m->ShowMoreGame(); });
  bind("btn_facebook", [](MainScreen* m, Object*) { m->clickFaceBook(); });
}

void MainScreen::showBestScores() {
  const std::pair<Weak<Object>*, GameMode> cards[] = {{&BtnTop_classic, GameMode::classic},
                                                      {&BtnTop_plus, GameMode::plus},
                                                      {&BtnTop_bomb, GameMode::bomb},
                                                      {&BtnTop_hexa, GameMode::hexa},
                                                      {&BtnTop_timer, GameMode::timer}};
  for (auto& [card, mode] : cards)
    SetLabel(card->get(), "txt_best", platform::GroupedNumber(StoredScore(persistence::ModeSuffix(mode))));
  // The coin counter ("coins/txt_coins") keeps itself on the stored balance (CoinCounter).
  showDailyCard();
}

void MainScreen::showDailyCard() {
  Object* card = BtnTop_daily.get();
  if (!card) return;
  // The date is read once, so the day number and the standing agree even if midnight passes in
  // between.
  const Date today = Today();
  const daily::Standing s = daily::StandingOn(today);
  SetLabel(card, "txt_day", std::to_string(today.day));
  SetLabel(card, "txt_streak", text::DailyStreak(s.streak));
  // The same label shows today's score once the puzzle has been played and the word "Play" before
  // that.
  SetLabel(card, "txt_best", s.playedToday ? platform::GroupedNumber(s.todayScore) : Tr(text::kDailyPlay));
}

void MainScreen::OnPlayDailyPressed() {
  hideUnlockedTipIfShowing();
  if (!Runtime::current().inputGatePass(0.5f)) return;
  SendLevel("Daily");
  // The flag and the mode are set before Spawn, so they already hold while the game screen is
  // being created. The daily game borrows classic mode but leaves KeyGotoMode and Key_Date alone.
  daily::SetRunning(true);
  SetCurrentGameMode(GameMode::classic);
  Spawn("GamePlay");
  showBanner();
  shell::PlayButtonClick();
}

void MainScreen::openDailyBoard() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  PlayButtonClick();
  if (Object* board = SpawnPanel("DailyBoard")) board->setAsLastSibling();
}

void MainScreen::openStatistics() {
  if (!Runtime::current().inputGatePass(0.5f)) return;
  shell::PlayButtonClick();
  showStatistics();
}

void MainScreen::showStatistics() {
  // One statistics screen at a time.
  if (auto* stack = GameController::instance; stack && stack->PeekWindow() && stack->PeekWindow()->name() == "Statistics")
    return;
  Spawn("Statistics");
}

// --- Choosing a mode -----------------------------------------------------------------

void MainScreen::OnPlayClassicButtonPressed() { chooseMode(GameMode::classic); }
void MainScreen::OnPlayTimerButtonPressed() { chooseMode(GameMode::timer); }
void MainScreen::OnPlayHexaButtonPressed() { chooseMode(GameMode::hexa); }
void MainScreen::OnPlayPlusButtonPressed() { chooseMode(GameMode::plus); }
void MainScreen::OnPlayBombPressed() { chooseMode(GameMode::bomb); }

// Shared by the five mode buttons. With Key_Date "hexa", the hexa button resumes that game; with
// "Null" it calls GotoTheHexa; with "timer" it stores the token "hexa" and still takes the resume
// step.
void MainScreen::chooseMode(GameMode mode) {
  const ModeEntry& m = EntryFor(mode);
  if (m.hidesTip) hideUnlockedTipIfShowing();
  // A press the gate refuses ends here, before anything is reported, stored or opened.
  if (!Runtime::current().inputGatePass(0.5f)) return;
  const bool classic = m.mode == GameMode::classic;
  // Classic reports its start only where it is sure which game begins.
  if (!classic) SendLevel(m.level);
  const std::string date = Get(keys::Key_Date);
  // Stored before either step runs, because TheExistingOKBtn reads it back to learn which mode to
  // start when nothing can be resumed.
  Set(keys::KeyGotoMode, m.token);
  if (date == m.saved) {
    if (classic) {
      log::info("经典模式");
      SendLevel(m.level);
    }
    (this->*m.resumeStep)();
  } else if (date == "Null") {
    (this->*m.freshStart)();
  } else {
    // Another mode's game is in progress, or nothing was ever stored: the resume step
    // rebuilds this mode's own saved game if there is one, or starts it fresh.
    if (classic) log::info("其他模式");
    Set(keys::KeyGotoMode, m.token);
    (this->*m.resumeStep)();
  }
  shell::PlayButtonClick();
}

void MainScreen::resume() {
  // The slot is tested before it is called. An empty slot and an answer of false lead to the same
  // place: a fresh start of the mode named in KeyGotoMode.
  if (!hooks.resumeSavedGame || !hooks.resumeSavedGame()) {
    log::error("menu: no saved-game manager; starting afresh");
    TheExistingOKBtn();
  }
  showBanner();
}

// These five do the same thing and exist so that each row of kModes has its own step. The mode is
// not passed along; chooseMode has stored it in KeyGotoMode.
void MainScreen::CentelClasses() { resume(); }
void MainScreen::CentelTimer() { resume(); }
void MainScreen::CentelHexa() { resume(); }
void MainScreen::CencelPlus() { resume(); }
void MainScreen::CentelBomb() { resume(); }

void MainScreen::showBanner() {
  if (hooks.showBanner) hooks.showBanner();
}


void MainScreen::GotoTheClasses() {
  // Reported here because chooseMode leaves classic out. The other fresh-start steps send nothing,
  // as chooseMode has already sent their level.
  SendLevel(EntryFor(GameMode::classic).level);
  SetCurrentGameMode(GameMode::classic);
  Spawn("GamePlay");
  showBanner();
}

void MainScreen::GotoTheTimer() {
  SetCurrentGameMode(GameMode::timer);
  // The first visit opens the introduction instead of the board and shows no banner. The mode is
  // already set by then, so it holds during the introduction too.
  if (Get(keys::Timer_playedBefore) == 0) {
    Spawn("timerModeIntroScreen");
    Set(keys::Timer_playedBefore, 1);
    return;
  }
  Spawn("GamePlay");
  showBanner();
}

void MainScreen::GotoTheHexa() {
  const int n = Get(keys::Play_Hexa);
  SetCurrentGameMode(GameMode::hexa);
  if (n != 0) {
    // SpawnUIScreen has named the window "GamePlay_hex". With the common name, the back key and
    // the leftover search of GameController treat it like the other boards.
    if (Object* w = Spawn("GamePlay_hex")) w->setName("GamePlay");
  } else {
    log::info("第一次进入Hex游戏");
    // The picture is an overlay, not a window of the stack; its button opens the board.
    if (hooks.showHexImage) {
      hooks.showHexImage();
    } else if (GameController::instance) {
      GameController::instance->SpawnUIScreen("HexHelp", false);
    }
    // Nothing else removes the menu on this path: the help picture is no gameplay screen and is
    // not pushed, so the stack does not drop the window beneath it.
    Object::Destroy(&object());
  }
  showBanner();
  // Counts the visits: the first stores 1, and from then on the board opens directly.
  Set(keys::Play_Hexa, n + 1);
}

void MainScreen::GotoPlayThePlus() {
  // Here the mode is set only together with the board. On the first visit the introduction opens
  // and the current mode stays as it was.
  if (Get(keys::Plus_playedbefore) != 0) {
    SetCurrentGameMode(GameMode::plus);
    Spawn("GamePlay");
    showBanner();
  } else {
    Spawn("PlusModeIntroScreen");
    Set(keys::Plus_playedbefore, 1);
  }
  // Stored on both paths, so a first visit that stops at the introduction sets it too.
  Set(keys::Key_ResetGameBlock, 1);
}

void MainScreen::GotoTheBomb() {
  // As with plus, a first visit shows the introduction and returns before the mode is set.
  if (Get(keys::Bomb_playedbefore) == 0) {
    Spawn("BombModeIntroScreen");
    Set(keys::Bomb_playedbefore, 1);
    return;
  }
  shell::PlayButtonClick();
  SetCurrentGameMode(GameMode::bomb);
  Spawn("GamePlay");
  showBanner();
}

// Starts the mode named by KeyGotoMode from the beginning. The strings must match the token column
// of kModes, so classic is "classes" here. A token that matches none opens no screen, though both
// keys are still written.
void MainScreen::TheExistingOKBtn() {
  Set(keys::key_IsGotoNewLevel, 1);
  const std::string token = Get(keys::KeyGotoMode);
  if (token == "classes") {
    log::info("进入：{}", token);
    GotoTheClasses();
  } else if (token == "plus") {
    GotoPlayThePlus();
  } else if (token == "bomb") {
    GotoTheBomb();
  } else if (token == "hexa") {
    GotoTheHexa();
  } else if (token == "timer") {
    GotoTheTimer();
  }
  Set(keys::Key_ResetGameBlock, 1);
}

// --- Mode locks ----------------------------------------------------------------------

TurnScript* MainScreen::unlockedTip() {
  // The tip is reached through TurnScript::instance and not through the spawn's result, so the
  // pointer is read again afterwards. It stays off the window stack and is used again while it
  // exists.
  if (!TurnScript::instance && GameController::instance)
    GameController::instance->SpawnUIScreen("Tip_turnTomode", false);
  TurnScript* tip = TurnScript::instance;
  if (!tip) return nullptr;
  // SpawnUIScreen sets the scale to 1, so the larger size has to be applied after it.
  tip->object().rect().setLocalScale(1.1f);
  return tip;
}

void MainScreen::hideUnlockedTipIfShowing() {
  if (TurnScript* tip = TurnScript::instance; tip && tip->object().activeSelf()) tip->object().setActive(false);
}

// Opening a mode takes both steps: the button accepts presses again, and the cover, which has a
// listener of its own that opens the locked tip, goes out of the way. The cover must be found
// directly under the button.
void MainScreen::unlock(Weak<Object>& button, const char* cover) {
  Object* b = button.get();
  if (!b) return;
  if (auto* btn = b->get<Button>()) btn->setInteractable(true);
  if (Object* c = b->find(cover)) c->setActive(false);
}

// Brings the bomb and timer buttons in line with the stored progress, and announces a newly opened
// mode through the shared tip. It runs when the menu starts and at each tap on a locked mode, so
// the stored markers have to keep an announcement from repeating.
void MainScreen::checkModeLocked() {
  const int P = Get(keys::playTimes);
  const int G = GameTimeToUnlockedBomb, S = ScoreToUnlockedTime;
  const int Bc = StoredScore(persistence::ModeSuffix(GameMode::classic));
  const int Bp = StoredScore(persistence::ModeSuffix(GameMode::plus));
  const int Bb = StoredScore(persistence::ModeSuffix(GameMode::bomb));
  const int E = Get(keys::ifShowTimeFirst);
  const VideoPasses* passes = VideoPasses::instance;
  bool justAnnounced = false;

  // 1. Bomb mode.
  if (P == -1 || P >= G || (passes && passes->isInTrail_Bomb)) {
    if (P != -1 && P >= G) {
      TurnScript* tip = unlockedTip();
      if (!tip) return;
      if (Text* words = tip->tipText()) words->setText(Tr(text::kBombOpen));
      tip->object().setActive(true);
      tip->object().setAsLastSibling();
      Set(keys::playTimes, -1);
      // The tip hangs under the canvas and not under this menu, so it can outlast it. Looking up
      // `instance` at the moment of the tap reaches the menu that exists then, if there is one.
      tip->bindTryNow([] {
        if (instance) instance->OnPlayBombPressed();
      });
      justAnnounced = true;
    }
    unlock(BtnTop_bomb, "LockedBomb");
  } else {
    SetLabel(lockedBombTip.get(), "txt_countTimes", std::to_string(P) + "/" + std::to_string(G));
  }

  // 2. Timer mode: the best of classic, plus and bomb counts; hexa and timer do not.
  const int best = std::max({Bc, Bp, Bb});
  if (best < S && !(passes && passes->isInTrail_Sur)) {
    SetLabel(lockedTimeTip.get(), "txt_countScore", std::to_string(best) + "/" + std::to_string(S));
    return;
  }
  // ifShowTimeFirst at 0 means timer mode has not been announced yet. Both announcements share one
  // tip, so if the bomb text has just gone up this one must wait, or it would overwrite it. A
  // video pass alone opens the mode without the announcement, since the score has to reach S.
  if (E == 0 && !justAnnounced && best >= S) {
    TurnScript* tip = unlockedTip();
    if (Text* words = tip ? tip->tipText() : nullptr) {
      words->setText(Tr(text::kSurvivalOpen));
      tip->bindTryNow([] {
        if (instance) instance->OnPlayTimerButtonPressed();
      });
      tip->object().setActive(true);
      tip->object().setAsLastSibling();
      Set(keys::ifShowTimeFirst, -1);
    }
  } else if (justAnnounced && E != -1) {
    isBombTipFirst = true;  // the timer announcement follows the bomb one
  }
  unlock(BtnTop_timer, "LockedTime");
}

void MainScreen::closeParentObject() {
  if (TurnScript* tip = TurnScript::instance) tip->object().setActive(false);
  if (isBombTipFirst) {
    // Cleared before the routine starts, so closing the tip again does not start it a second time.
    isBombTipFirst = false;
    StartRoutine(timerTipAfterBomb());
  }
  shell::PlayButtonClick();
}

// Reuses the tip that closeParentObject has just hidden: its text and button change at once, while
// it is out of sight, and half a second later it comes back as the timer announcement.
Routine MainScreen::timerTipAfterBomb() {
  TurnScript* tip = TurnScript::instance;
  if (!tip) co_return;
  tip->bindTryNow([] {
    if (instance) instance->OnPlayTimerButtonPressed();
  });
  if (Text* words = tip->tipText()) words->setText(Tr(text::kSurvivalOpen));
  Set(keys::ifShowTimeFirst, -1);
  co_await Seconds(0.5f);
  // The tip may have been destroyed during the wait, so the pointer from before it is not used
  // again.
  if (TurnScript* again = TurnScript::instance) {
    again->object().setActive(true);
    again->object().setAsLastSibling();
  }
}

// --- Locked-mode tips and video passes ----------------------------------------------

bool MainScreen::lockedTipShowing() const {
  Object* b = lockedBombTip.get();
  Object* t = lockedTimeTip.get();
  return (b && b->activeSelf()) || (t && t->activeSelf());
}

void MainScreen::clickLockedMode(const Object* clicked) {
  shell::PlayButtonClick();
  // Refreshes the progress numbers on the tips before one drops in, and unlocks the mode if the
  // stored values have reached their goal since the last check.
  checkModeLocked();
  if (!clicked) return;
  Object* tip = nullptr;
  Vec2 rest;
  if (clicked->name() == "LockedBomb") {
    tip = lockedBombTip.get();
    rest = bombTipRest_;
  } else if (clicked->name() == "LockedTime") {
    tip = lockedTimeTip.get();
    rest = timeTipRest_;
  }
  if (!tip) return;
  // A hide still under way would deactivate the tip when it finished, so it is stopped first.
  tween::KillTweensOf(*tip);
  tip->setActive(true);
  tip->setAsLastSibling();
  FadeGroup& group = tip->getOrAdd<FadeGroup>();
  // hideLockedTip turned this off, so it has to be turned on again for the tip's buttons to work.
  group.setInteractable(true);
  group.setAlpha(0);
  tween::Fade(group, 1, 0.6f);
  tween::Move(*tip, rest, 0.6f).setFrom(rest + Vec2{0, kTipDrop});
}

void MainScreen::hideLockedTip(const Object* clicked) {
  shell::PlayButtonClick();
  // A button whose parent is not "tip_toUnlockTime", or no button at all, closes the bomb tip.
  const bool timer = clicked && clicked->parent() && clicked->parent()->name() == "tip_toUnlockTime";
  Object* tip = timer ? lockedTimeTip.get() : lockedBombTip.get();
  if (!tip) return;
  const Vec2 rest = timer ? timeTipRest_ : bombTipRest_;
  tween::KillTweensOf(*tip);
  FadeGroup& group = tip->getOrAdd<FadeGroup>();
  // Taps are refused during the fade of 0.6 s, so the close button cannot start it again.
  group.setInteractable(false);
  tween::Fade(group, 0, 0.6f);
  tween::Move(*tip, rest + Vec2{0, kTipDrop}, 0.6f).onComplete([tip, rest] {
    tip->setActive(false);
    // The tip goes back to its resting place once hidden, ready for the next showing.
    tip->rect().setLocalPosition(rest);
  });
}

// The back key's version, with no animation. A fade or move may be cut off halfway, so position
// and alpha are put back by hand; a tip that was already hidden simply gets the same values again.
void MainScreen::hideLockedTipsNow() {
  const std::pair<Object*, Vec2> tips[] = {{lockedBombTip.get(), bombTipRest_}, {lockedTimeTip.get(), timeTipRest_}};
  for (auto [tip, rest] : tips) {
    if (!tip) continue;
    tween::KillTweensOf(*tip);
    tip->setActive(false);
    tip->rect().setLocalPosition(rest);
    tip->getOrAdd<FadeGroup>().setAlpha(1);
  }
}

void MainScreen::freeTrailVideo(const Object* clicked) {
  const std::string name = clicked ? clicked->name() : "";
  if (name == "btn_videoBomb" || name == "btn_videoSur") {
    const bool isBomb = name == "btn_videoBomb";
    if (hooks.showRewardVideo) {
      // The callback carries just the choice of mode and no pointer to the menu, so it still works
      // if the menu is gone when the video ends.
      hooks.showRewardVideo([isBomb] { freeTrailSuccess(isBomb); });
    } else {
      log::info("menu: no rewarded video can be shown yet");
      ShowMessage(kNoVideo);
    }
  }
  shell::PlayButtonClick();
}

void MainScreen::freeTrailSuccess(bool isBomb) {
  // The ad client may call this from its own thread: the grant waits for the main thread.
  Runtime::current().dispatcher().post([isBomb] {
    // The pass is recorded before the menu is looked up. If no menu exists at that moment, the
    // grant still holds, and the next menu's checkModeLocked finds it.
    if (VideoPasses* passes = VideoPasses::instance) (isBomb ? passes->isInTrail_Bomb : passes->isInTrail_Sur) = true;
    MainScreen* menu = instance;
    if (!menu) return;
    menu->unlock(isBomb ? menu->BtnTop_bomb : menu->BtnTop_timer, isBomb ? "LockedBomb" : "LockedTime");
    if (Object* tip = (isBomb ? menu->lockedBombTip : menu->lockedTimeTip).get()) tip->setActive(false);
  });
}

// --- Terms and tutorial --------------------------------------------------------------

bool MainScreen::termsPanelShowing() const {
  Object* p = protoPanel.get();
  return p && p->activeSelf();
}

void MainScreen::checkProto() {
  // -1 marks terms not yet accepted; acceptProto replaces it with 1, and later menus skip the
  // panel.
  if (Get(keys::protoAccept) != -1) return;
  Object* panel = protoPanel.get();
  if (!panel) return;
  panel->setActive(true);
  panel->setAsLastSibling();
  if (Object* box = panel->find("Panel")) {
    box->rect().setLocalScale(0.3f);
    tween::Pop(*box, 1.0f, 0.3f).setEase(Ease::OutBack);
  }
  FadeGroup& group = panel->getOrAdd<FadeGroup>();
  group.setAlpha(0);
  tween::Fade(group, 1, 0.3f);
}

void MainScreen::acceptProto() {
  Object* panel = protoPanel.get();
  if (!panel) return;
  shell::PlayButtonClick();
  // Stored before the panel fades, so the answer is kept even if the game ends during the
  // animation.
  Set(keys::protoAccept, 1);
  FadeGroup& group = panel->getOrAdd<FadeGroup>();
  group.setInteractable(false);
  if (Object* mask = panel->find("BG_mask")) mask->setActive(false);
  if (Object* box = panel->find("Panel")) tween::Pop(*box, 0.0f, 0.2f).setEase(Ease::InBack);
  // The tutorial check waits for the end of the fade, because it may open a gameplay screen, which
  // removes the window on top of the stack.
  tween::Fade(group, 0, 0.2f).onComplete([this, panel] {
    panel->setActive(false);
    checkTutorial();
  });
}

// Type 0 opens the terms; any other value opens the privacy policy.
void MainScreen::clickProto(int type) {
  shell::PlayButtonClick();
  // Until the app hands over its settings, the documents are at their default addresses.
  GameConfig& config = Config();
  if (config.privacyPolicyUrl.empty() || config.termsUrl.empty()) {
    const Settings defaults;
    // Only an address that is still empty is replaced. The default goes into the shared Config(),
    // so later readers see it as well.
    if (config.privacyPolicyUrl.empty()) config.privacyPolicyUrl = defaults.privacyPolicyUrl;
    if (config.termsUrl.empty()) config.termsUrl = defaults.termsUrl;
  }
  // The server's copy when it answers; the copy installed with the game otherwise (the
  // local server is often not running), so the link always opens something readable.
  const std::string url = type != 0 ? config.privacyPolicyUrl : config.termsUrl;
  const std::string documents = config.documentsFolder;
  const std::string installed = documents + (type != 0 ? "/privacy.txt" : "/tos.txt");
  // The reply comes later, when the menu may be gone, so the lambda takes copies of the strings
  // and no pointer to the menu.
  platform::net::Http().get(url, [url, documents, installed](const platform::net::HttpResponse& reply) {
    std::error_code ec;
    // The address opens when the server answers, and also when there is no installed copy to fall
    // back on. Passing ec makes the file check report a failure as false instead of throwing.
    if (reply.ok() || documents.empty() || !std::filesystem::is_regular_file(installed, ec)) {
      Browser().open(url);
      return;
    }
    platform::log::info("terms: {} does not answer ({}); opening the installed copy", url,
                        reply.networkError ? reply.error : std::to_string(reply.status));
    Browser().open("file://" + installed);
  });
}

void MainScreen::checkTutorial() {
  if (Get(keys::Classic_playedBefore) != 0) return;
  // Marked before the tutorial opens, so one that is left halfway does not start again on its own.
  Set(keys::Classic_playedBefore, 1);
  SetCurrentGameMode(GameMode::classic);
  if (hooks.tutorialStarts) hooks.tutorialStarts();
  Spawn("GamePlay_help");
}

void MainScreen::startMainAni() {
  Object* title = img_title.get();
  if (!title) return;
  tween::Scale(*title, 1.04f, 1.2f).setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo);
}

// --- Panels of other screens ---------------------------------------------------------

void MainScreen::dropIn(Object& panel) {
  // Ended before the position is read, because the place where the panel stands now becomes the
  // target of the move. From there it is lifted by 300 and dropped back.
  tween::KillTweensOf(panel, true);
  const Vec2 rest = panel.rect().localPosition();
  FadeGroup& group = panel.getOrAdd<FadeGroup>();
  group.setAlpha(0);
  tween::Fade(group, 1, 0.6f);
  tween::Move(panel, rest, 0.6f).setFrom(rest + Vec2{0, kTipDrop});
}

void MainScreen::openShop() {
  // The shop is a sibling of the menu, looked up on first use and again whenever the kept handle
  // has become empty.
  if (!shop) {
    Object* parent = object().parent();
    shop = parent ? parent->find("Shop") : nullptr;
  }
  Object* s = shop.get();
  if (!s) {
    log::info("menu: there is no \"Shop\" panel yet");
    shell::PlayButtonClick();
    return;
  }
  s->setAsLastSibling();
  s->setActive(true);
  if (Object* content = s->find("content")) dropIn(*content);
  shell::PlayButtonClick();
}

void MainScreen::openSetting() {
  // A filled slot takes over the whole step, click sound included. ShowMoreGame follows the same
  // rule.
  if (hooks.openSetting) return hooks.openSetting();
  shell::PlayButtonClick();
  SpawnPanel("Settings");
}

void MainScreen::ShowMoreGame() {
  if (hooks.showMoreGame) return hooks.showMoreGame();
  shell::PlayButtonClick();
  SpawnPanel("MoreGamePanel");
}

void MainScreen::openRankPanel() {
  shell::PlayButtonClick();
  if (Object* rank = SpawnPanel("RankScreen"))
    if (Object* panel = rank->find("Panel")) dropIn(*panel);
}

void MainScreen::clickFaceBook() {
  shell::PlayButtonClick();
  if (hooks.login) {
    hooks.login();
  } else {
    log::info("menu: there is no account login yet");
  }
}

// Each call flips the spinner: the first shows it, the next hides it. Callers therefore have to
// pair their calls.
void MainScreen::showLoading() {
  Object* spinner = loadingSymbol.get();
  if (!spinner) return;
  const bool show = !spinner->activeSelf();
  spinner->setActive(show);
  // Needed both ways: hiding ends the endless turn, and showing starts from a spinner with no
  // older turn still running.
  tween::KillTweensOf(*spinner);
  if (show) tween::Rotate(*spinner, -360, 1.0f).setRelative().setEase(Ease::Linear).setLoops(-1, LoopType::Incremental);
}

// Takes the result of a login. The notice gets the full name, while the menu's button gets the one
// shortened by showAccountName.
void MainScreen::setFBDetails(const std::string& userName, const std::string& pictureSprite) {
  if (Object* name = facebookName.get())
    if (auto* text = name->get<Text>()) text->setText(userName);
  showAccountPicture(pictureSprite);
  showAccountName(userName);
  popFaceBookPanel();
}

void MainScreen::showAccountPicture(const std::string& sprite) {
  // Without a picture the layout's placeholder stays.
  if (sprite.empty()) return;
  for (Object* img : {facebookImg.get(), object().find("btn_facebook/avatar")})
    if (auto* image = img ? img->get<Image>() : nullptr) {
      image->setSprite(sprite);
      // White replaces the placeholder's colour, which would otherwise tint the picture.
      image->setColor(Color::White());
      // The placeholder's person goes; the picture is the player.
      if (Object* person = img->find("icon")) person->setActive(false);
    }
}

void MainScreen::showAccountName(const std::string& userName) {
  // The button has room for about nine letters; longer names end in an ellipsis.
  constexpr size_t kRoom = 9;
  std::string shown = userName.empty() ? platform::Tr("Log in") : userName;
  size_t letters = 0, cut = std::string::npos;
  for (size_t i = 0; i < shown.size(); ++i) {
    // In UTF-8 the bytes after the first of a letter have the form 10xxxxxx. Skipping them counts
    // letters instead of bytes, and `cut` always falls on the start of a letter.
    if ((static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80) continue;  // inside a letter
    // Remembers where the ninth letter begins. "Alexandria" has ten letters, so it is cut there to
    // eight plus the ellipsis, "Alexandr…"; a name of exactly nine stays whole.
    if (letters++ == kRoom - 1) cut = i;
  }
  if (letters > kRoom) shown = shown.substr(0, cut) + "\u2026";
  if (Object* caption = object().find("btn_facebook/caption"))
    if (auto* text = caption->get<Text>()) text->setText(shown);
}

void MainScreen::popFaceBookPanel() {
  Object* panel = facebookPanel.get();
  if (!panel) return;
  // It rests just out of sight below the screen, rises into view, stays and goes back.
  tween::KillTweensOf(*panel);
  const Vec2 rest = facebookRest_;
  // A notice interrupted on its way starts again from its resting place, so repeated logins do not
  // push it higher each time.
  panel->rect().setLocalPosition(rest);
  panel->setActive(true);
  const float h = panel->rect().size().y;
  // It rises by its own height. The whole run takes 3 s: 0.2 s of waiting, 1 s up, 1 s in view and
  // 0.8 s back, after which it is hidden.
  tween::Move(*panel, rest + Vec2{0, h}, 1.0f).setDelay(0.2f).onComplete([panel, rest] {
    tween::Move(*panel, rest, 0.8f).setDelay(1.0f).onComplete([panel] { panel->setActive(false); });
  });
}

// --- Counters and test aids ----------------------------------------------------------

void MainScreen::addPlayTimes() { CountAPlay(); }

void MainScreen::addgameTime() {
  // Lifts a count below 20 to 19, the marker -1 included; a count of 20 or more stays as it is.
  if (Get(keys::playTimes) < 20) Set(keys::playTimes, 19);
}

void MainScreen::clearData() {
  persistence::Delete(keys::playTimes);
  persistence::Delete(keys::ifShowTimeFirst);
  for (GameMode mode : {GameMode::classic, GameMode::plus, GameMode::bomb})
    persistence::Delete(keys::BestFor, persistence::ModeSuffix(mode));
  // This empties the whole store, so the first-visit flags and the accepted terms go along with
  // the scores and counts. The labels already on screen keep their old numbers until they are
  // filled again.
  persistence::Prefs().deleteAll();
  ShowMessage(N_("clear success"));
}

}  // namespace shell
