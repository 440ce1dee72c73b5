#pragma once
// The main menu, the home screen: starts the five play modes (resuming a saved game or
// beginning afresh), keeps bomb and timer ("Survival") mode locked until they are earned,
// opens a locked mode for the rest of the run in exchange for a rewarded video, announces
// newly opened modes with the mode-unlocked tip, asks for the terms on the first launch
// and then starts the tutorial, and opens the shop, settings, more-games and leaderboard
// panels. Created anew whenever the player comes home; a newer menu takes over.
//
// The panels and services of later screens (ads, settings, more games, the account) are
// reached through `MainScreen::hooks`; an empty slot is skipped with a log line.

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/math.h"
#include "platform/weak.h"
#include "shell/game_mode.h"

namespace platform {
class Object;
}

namespace shell {

struct MainMenuHooks {
  // The saved-game manager's, filled when it wakes: resume the game of the mode the menu
  // asked for (false: there is no manager), and mark the tutorial as running.
  platform::HookSlot<bool()> resumeSavedGame;
  platform::HookSlot<void()> tutorialStarts;
  platform::HookSlot<void()> showBanner;                                       // the banner advert
  platform::HookSlot<void(std::function<void()> onRewarded)> showRewardVideo;  // a rewarded video
  platform::HookSlot<void(const std::string& text)> showMessage;  // the message banner (default: MessageBanner)
  platform::HookSlot<void()> openSetting;   // the settings panel (default: "Settings" if it exists)
  platform::HookSlot<void()> showMoreGame;  // the more-games panel (default: "MoreGamePanel" if it exists)
  platform::HookSlot<void()> showHexImage;  // the hexagonal help picture (default: "HexHelp")
  platform::HookSlot<void()> login;         // the account login
  platform::HookSlot<std::string()> accountName;     // the logged-in player's name ("" when logged out)
  platform::HookSlot<std::string()> accountPicture;  // the sprite of the player's picture ("" none)
};

class MainScreen : public platform::Component {
 public:
  const char* typeName() const override { return "MainScreen"; }

  static MainScreen* instance;
  static MainMenuHooks hooks;
  // The terms panel's documents are at shell::Config()'s addresses.

  static constexpr int ScoreToUnlockedTime = 8000;
  static constexpr int GameTimeToUnlockedBomb = 10;

  // Layout references.
  platform::Weak<platform::Object> BtnTop_classic, BtnTop_plus, BtnTop_bomb, BtnTop_hexa, BtnTop_timer;
  platform::Weak<platform::Object> BtnTop_daily;  // the daily puzzle's card
  platform::Weak<platform::Object> lockedBombTip, lockedTimeTip;
  platform::Weak<platform::Object> protoPanel;
  platform::Weak<platform::Object> facebookPanel, facebookName, facebookImg;
  platform::Weak<platform::Object> loadingSymbol;
  platform::Weak<platform::Object> shop;  // the sibling "Shop", found on first use
  bool isBombTipFirst = false;

  // Mode buttons: resume the mode's game or start it afresh.
  void OnPlayClassicButtonPressed();
  void OnPlayTimerButtonPressed();
  void OnPlayHexaButtonPressed();
  void OnPlayPlusButtonPressed();
  void OnPlayBombPressed();
  // The daily puzzle: today's deal as a classic game (never resumed, see daily_puzzle.h).
  void OnPlayDailyPressed();
  // The trophy on the daily card: today's board from the profile server ("DailyBoard").
  void openDailyBoard();
  // The daily card's streak, today's score and day.
  void showDailyCard();
  // Resume steps: the saved-game manager resumes the mode's game or refuses (and then
  // calls TheExistingOKBtn).
  void CentelClasses();
  void CentelTimer();
  void CentelHexa();
  void CencelPlus();
  void CentelBomb();
  // Fresh starts; the first start of plus, bomb, timer and hexa shows its introduction.
  void GotoTheClasses();
  void GotoTheTimer();
  void GotoTheHexa();
  void GotoPlayThePlus();
  void GotoTheBomb();
  // Starts the mode of "KeyGotoMode" fresh.
  void TheExistingOKBtn();

  void checkModeLocked();
  // `clicked` is the pressed widget: "LockedBomb"/"LockedTime" covers, the tips' close
  // buttons, "btn_videoBomb"/"btn_videoSur".
  void clickLockedMode(const platform::Object* clicked);
  void hideLockedTip(const platform::Object* clicked);
  void hideLockedTipsNow();  // the back key: both at once, without the slide
  bool lockedTipShowing() const;
  void freeTrailVideo(const platform::Object* clicked);
  // Queues the grant of a pass on the main thread (the ad client may call it from its own).
  static void freeTrailSuccess(bool isBomb);
  void closeParentObject();

  void checkProto();
  void acceptProto();
  void clickProto(int type);  // 0 terms of service, otherwise the privacy policy
  bool termsPanelShowing() const;
  void checkTutorial();
  void startMainAni();

  void openShop();
  void openSetting();
  void ShowMoreGame();
  void openRankPanel();
  void openStatistics();
  // The statistics screen, pushed over the menu (the settings panel's button too).
  void showStatistics();
  void clickFaceBook();
  void showLoading();
  void setFBDetails(const std::string& userName, const std::string& pictureSprite);
  void popFaceBookPanel();
  // The login button carries the player's name once logged in.
  void showAccountName(const std::string& userName);
  void showAccountPicture(const std::string& sprite);

  void addPlayTimes();
  void addgameTime();
  void clearData();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void chooseMode(GameMode mode);
  void resume();
  void showBanner();
  void hideUnlockedTipIfShowing();
  class TurnScript* unlockedTip();
  platform::Routine timerTipAfterBomb();
  void bindButtons();
  void fillStackHooks();
  void showBestScores();
  void dropIn(platform::Object& panel);
  void unlock(platform::Weak<platform::Object>& button, const char* cover);

  platform::Weak<platform::Object> img_title;
  platform::Vec2 bombTipRest_, timeTipRest_, facebookRest_;
  std::vector<platform::HookConnection> hooks_;  // the screen stack's slots this fills
};

}  // namespace shell
