// The main menu in the whole headless game: mode buttons, the resume-or-new decision,
// mode locks and their announcements, the locked-mode tips, video passes, the terms panel
// with the tutorial after it, and the launch dates.

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "persistence/game_data_manager.h"
#include "persistence/prefs_access.h"
#include "platform/number_format.h"
#include "platform/services/analytics.h"
#include "platform/services/calendar.h"
#include "platform/services/system_browser.h"
#include "shell/date_time_manager.h"
#include "shell/game_config.h"
#include "shell/game_mode.h"
#include "shell/main_screen.h"
#include "shell/message_banner.h"
#include "shell/turn_script.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"

namespace keys = persistence::keys;
using shell::GameMode;
using shell::MainScreen;

namespace {

struct Pref {
  std::string key;
  std::variant<int, std::string> value;
};

// Tests write preferences first and then open the menu, because the menu works out its locks and
// announcements as it opens. Most steps go through script commands whose printed output is
// compared as text.
class MainScreenTest : public testing_support::GameTest {
 protected:
  // Hooks, document addresses and the pinned date live outside the fixture, so they are put back
  // here to keep them from leaking into the next test.
  void TearDown() override {
    MainScreen::hooks = {};
    shell::Config().privacyPolicyUrl.clear();
    shell::Config().termsUrl.clear();
    platform::SetToday(std::nullopt);
  }
  void set(const std::vector<Pref>& prefs) {
    for (const Pref& p : prefs) {
      // get_if gives null when the variant holds a string, so the held type picks the setter. Best
      // scores are stored as strings and counters as integers, and a test must supply the matching
      // type.
      if (auto* i = std::get_if<int>(&p.value)) {
        persistence::Prefs().setInt(p.key, *i);
      } else {
        persistence::Prefs().setString(p.key, std::get<std::string>(p.value));
      }
    }
  }
  // A player who accepted the terms long ago.
  void returningPlayer(const std::vector<Pref>& more = {}) {
    set({{keys::protoAccept.name, 1}, {keys::Classic_playedBefore.name, 1}});
    set(more);
  }
  // Starts the program again on an empty data folder.
  void freshInstall() {
    // The wipe comes after the start, so callers set their preferences and open the menu only once
    // this returns.
    launch();
    persistence::Prefs().deleteAll();
  }
  // The instance is checked first because there may be no tip yet. A tip that exists under a
  // hidden parent counts as not showing.
  bool tipShowing() { return shell::TurnScript::instance && shell::TurnScript::instance->object().activeInHierarchy(); }
  std::string tipText() { return shell::TurnScript::instance ? text("Tip_turnTomode/card/txt_tip") : ""; }
  // The 0.3 seconds cover what the menu does with a delay: the terms panel, for one, is still
  // absent after 0.1 seconds and there after 0.3.
  void openMenu() { run("spawn MainScreen\nwait 0.3\n"); }
  std::string line(const std::string& command) {
    std::string out = run(command + "\n");
    // Just one trailing newline is removed, so an empty stack compares equal to "" and a label
    // keeps its own text.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  bool active(const std::string& path) { return line("print active " + path) == "true"; }
  std::string text(const std::string& path) { return line("print text " + path); }
  std::string stack() { return line("print stack"); }
  // Taps, then lets the input gate open again.
  void tap(const std::string& path) { run("tap " + path + "\nwait 0.7\n"); }
};

// The menu's coin counter follows the stored balance: a purchase in the shop over the menu
// counts it down to what is left rather than leaving the old figure (or jumping).
TEST_F(MainScreenTest, TheCoinCounterCountsToTheBalanceAfterAPurchase) {
  returningPlayer({{keys::MyCoins.name, 12500}});
  startMenu();
  openMenu();
  EXPECT_EQ(text("coins/txt_coins"), "12,500");
  // The three frames catch the counter on its way from 12,500 to 11,900, the purchase having cost
  // 600. The strict bounds below fail if it has not moved yet or has jumped to the end.
  run("tap bottomBar/btn_shop\nwait 1\ntap scissor20\nframes 3\n");
  const std::optional<long long> counting = platform::ReadGroupedNumber(text("coins/txt_coins"));
  ASSERT_TRUE(counting.has_value());
  EXPECT_LT(*counting, 12500);
  EXPECT_GT(*counting, 11900);
  run("wait 0.5\n");
  EXPECT_EQ(text("coins/txt_coins"), "11,900");
}

TEST_F(MainScreenTest, ModeButtonsOpenTheirScreenAndSetTheMode) {
  struct Case {
    const char* what;
    std::vector<Pref> prefs;
    std::vector<std::string> taps;
    const char* stack;
    GameMode mode;
  };
  // A playTimes of -1 means bomb is already open and announced. The best score of a mode is kept
  // under the BestFor name plus a suffix, here "Classes" for classic.
  const std::string bombOpen = keys::playTimes.name, bestClassic = std::string(keys::BestFor.name) + "Classes";
  const Case cases[] = {
      {"classic with nothing saved starts fresh", {}, {"btn_classic"}, "GamePlay", GameMode::classic},
      {"classic while plus was in progress falls through to a fresh classic game",
       {{keys::Key_Date.name, std::string("plus")}}, {"btn_classic"}, "GamePlay", GameMode::classic},
      {"plus the first time shows its introduction", {}, {"btn_plus"}, "MainScreen PlusModeIntroScreen",
       GameMode::Begin},
      {"the plus introduction opens plus over the menu", {}, {"btn_plus", "PlusModeIntroScreen/btn_play"},
       "GamePlay", GameMode::plus},
      {"plus after its introduction opens the board", {{keys::Plus_playedbefore.name, 1}}, {"btn_plus"},
       "GamePlay", GameMode::plus},
      {"bomb the first time", {{bombOpen, -1}}, {"BtnTop_bomb", "BombModeIntroScreen/btn_play"}, "GamePlay",
       GameMode::bomb},
      {"timer the first time", {{bestClassic, std::string("8000")}, {keys::ifShowTimeFirst.name, -1}},
       {"BtnTop_timer", "timerModeIntroScreen/btn_play"}, "GamePlay", GameMode::timer},
      {"hexa the first time shows the help picture instead of the menu", {}, {"btn_hexa"}, "", GameMode::Begin},
      {"the hexa help opens the hexagonal board", {}, {"btn_hexa", "HexHelp/btn_play"}, "GamePlay",
       GameMode::hexa},
      {"hexa after its help", {{keys::Play_Hexa.name, 1}}, {"btn_hexa"}, "GamePlay", GameMode::hexa},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new start with wiped data per case keeps one case's unlocks, seen introductions and mode
    // from deciding the next one.
    freshInstall();
    returningPlayer(c.prefs);
    openMenu();
    for (const std::string& t : c.taps) tap(t);
    EXPECT_EQ(stack(), c.stack);
    EXPECT_EQ(shell::CurrentGameMode(), c.mode);
  }
  // The hexagonal board goes by the gameplay screen's name; its own screen name is gone.
  EXPECT_TRUE(active("GamePlay/GamePlay-Content/Board"));
  // This reads what the last case left: it began with 1 stored and opening the board once more
  // made it 2.
  EXPECT_EQ(persistence::Get(keys::Play_Hexa), 2);
}

TEST_F(MainScreenTest, TheBackKeyLeavesTheHexagonalHelpPictureForTheMenu) {
  returningPlayer();
  openMenu();
  tap("btn_hexa");
  ASSERT_TRUE(active("HexHelp"));
  run("back\nwait 0.7\n");
  EXPECT_EQ(stack(), "MainScreen");
  EXPECT_EQ(shell::CurrentGameMode(), GameMode::setting);
  // The menu works as ever: the hexagonal board opens straight away now.
  tap("btn_hexa");
  EXPECT_EQ(stack(), "GamePlay");
  EXPECT_EQ(shell::CurrentGameMode(), GameMode::hexa);
}

TEST_F(MainScreenTest, FreshClassicReportsItsLevelOnce) {
  auto recorder = std::make_unique<platform::RecordingAnalytics>();
  // SetAnalytics takes ownership, so this raw pointer is valid only until the recorder is replaced
  // at the end of the test.
  auto* events = recorder.get();
  platform::SetAnalytics(std::move(recorder));
  returningPlayer();
  openMenu();
  // A double tap starts one game: the second press finds the input gate closed.
  MainScreen::instance->OnPlayClassicButtonPressed();
  MainScreen::instance->OnPlayClassicButtonPressed();
  frames(2);
  EXPECT_EQ(stack(), "GamePlay");
  std::vector<std::string> seen;
  for (auto& e : events->events) seen.push_back(e.name + ":" + e.label + ":" + e.detail);
  EXPECT_EQ(seen, (std::vector<std::string>{"event:Level1:level", "levelStart:Level1:"}));
  EXPECT_EQ(persistence::Get(keys::KeyGotoMode), "classes");
  platform::SetAnalytics(std::make_unique<platform::RecordingAnalytics>());
}

TEST_F(MainScreenTest, BombOpensAtTheTenthGameAndIsAnnouncedOnce) {
  returningPlayer({{keys::playTimes.name, 9}});
  openMenu();
  EXPECT_TRUE(active("LockedBomb"));
  EXPECT_EQ(text("txt_countTimes"), "9/10");
  EXPECT_FALSE(tipShowing());

  set({{keys::playTimes.name, 10}});
  openMenu();  // coming home after the tenth game
  EXPECT_TRUE(tipShowing());
  EXPECT_NE(tipText().find("Bomb"), std::string::npos);
  EXPECT_FALSE(active("LockedBomb"));
  // The counter jumps from 10 to -1 when the announcement shows. That value keeps the mode open
  // and stops the announcement from coming back on later visits.
  EXPECT_EQ(persistence::Get(keys::playTimes), -1);

  tap("Tip_turnTomode/card/btn_close");
  EXPECT_FALSE(tipShowing());
  openMenu();
  EXPECT_FALSE(tipShowing());
  EXPECT_FALSE(active("LockedBomb"));
  EXPECT_EQ(persistence::Get(keys::playTimes), -1);
}

TEST_F(MainScreenTest, TryNowOfTheBombAnnouncementStartsBomb) {
  returningPlayer({{keys::playTimes.name, 10}});
  openMenu();
  tap("btn_tryNow");
  EXPECT_EQ(stack(), "MainScreen BombModeIntroScreen");
  EXPECT_FALSE(tipShowing());
}

TEST_F(MainScreenTest, TryNowStartsOnlyTheModeItsTipAnnounces) {
  // The survival announcement first, closed; later in the same run the bomb one shows on
  // the same tip.
  returningPlayer({{std::string(keys::BestFor.name) + "Classes", std::string("8000")}});
  openMenu();
  ASSERT_NE(tipText().find("Survival"), std::string::npos);
  tap("Tip_turnTomode/card/btn_close");
  set({{keys::playTimes.name, 10}});
  openMenu();
  ASSERT_NE(tipText().find("Bomb"), std::string::npos);
  // Both announcements share one tip and one button. If the button kept its survival action from
  // before, this tap would open that introduction as well.
  tap("btn_tryNow");
  EXPECT_EQ(stack(), "MainScreen BombModeIntroScreen");
  EXPECT_EQ(persistence::Get(keys::Timer_playedBefore), 0) << "the survival introduction was never opened";
}

TEST_F(MainScreenTest, TimerOpensAtABestScoreOf8000InClassicPlusOrBomb) {
  struct Case {
    const char* suffix;
    const char* score;
    bool opens;
  };
  const Case cases[] = {
      {"Classes", "8000", true}, {"Plus", "8000", true}, {"Bomb", "12000", true},
      {"Hexa", "9000", false},   {"Timer", "9000", false}, {"Classes", "7999", false},
      {"Plus", "not a number", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suffix) + " " + c.score);
    freshInstall();
    // No playTimes is stored, so bomb stays locked and a tip that shows can only be the survival
    // one.
    returningPlayer({{std::string(keys::BestFor.name) + c.suffix, std::string(c.score)}});
    openMenu();
    EXPECT_EQ(active("LockedTime"), !c.opens);
    EXPECT_EQ(tipShowing(), c.opens);
    if (c.opens) {
      EXPECT_NE(tipText().find("Survival"), std::string::npos);
      EXPECT_EQ(persistence::Get(keys::ifShowTimeFirst), -1);
    } else {
      // Only the classic best is shown as progress: "Classes" with 7999 reads "7999/8000", while
      // "Hexa" with 9000 reads "0/8000". A score that is not a number neither unlocks the mode nor
      // shows up.
      std::string best = std::string(c.suffix) == "Classes" ? c.score : "0";
      EXPECT_EQ(text("txt_countScore"), best + "/8000");
    }
  }
}

TEST_F(MainScreenTest, TimerAnnouncementFollowsTheBombOne) {
  returningPlayer({{keys::playTimes.name, 10}, {std::string(keys::BestFor.name) + "Plus", std::string("8000")}});
  openMenu();
  EXPECT_NE(tipText().find("Bomb"), std::string::npos);
  // Both modes qualify at once, but survival is not marked as announced until its own tip appears;
  // otherwise leaving now would lose the announcement.
  EXPECT_EQ(persistence::Get(keys::ifShowTimeFirst), 0);
  run("tap Tip_turnTomode/card/btn_close\nwait 0.3\n");
  EXPECT_FALSE(tipShowing());
  // The second tip follows the first with a delay: absent 0.3 seconds after the close, there by
  // 0.6.
  run("wait 0.3\n");
  EXPECT_TRUE(tipShowing());
  EXPECT_NE(tipText().find("Survival"), std::string::npos);
  EXPECT_EQ(persistence::Get(keys::ifShowTimeFirst), -1);
  tap("btn_tryNow");
  EXPECT_EQ(stack(), "MainScreen timerModeIntroScreen");
}

TEST_F(MainScreenTest, LockedTipsShowOnTapAndHide) {
  returningPlayer({{keys::playTimes.name, 3}});
  openMenu();
  tap("LockedBomb");
  EXPECT_TRUE(active("lockedBombTip"));
  EXPECT_EQ(text("txt_countTimes"), "3/10");
  tap("tip_toUnlockBomb/btn_close");
  EXPECT_FALSE(active("lockedBombTip"));

  tap("LockedTime");
  EXPECT_TRUE(active("lockedTimeTip"));
  EXPECT_EQ(text("txt_countScore"), "0/8000");
  // There is no wait after this press, so the tip has to be gone by the time the command returns,
  // without a closing animation to sit through.
  run("back\n");  // at once, and the menu stays
  EXPECT_FALSE(active("lockedTimeTip"));
  EXPECT_FALSE(active("lockedBombTip"));
  EXPECT_EQ(stack(), "MainScreen");
  // Back where the tip rests, ready to drop in again.
  tap("LockedTime");
  run("wait 0.2\n");
  EXPECT_TRUE(active("lockedTimeTip"));
}

TEST_F(MainScreenTest, VideoPassOpensAModeForTheRestOfTheRun) {
  returningPlayer();
  openMenu();
  tap("LockedBomb");
  // The reward hook is not set at this point, so the tap must end in the message and leave the
  // lock in place.
  tap("btn_videoBomb");  // no ad adapter: the message and no pass
  ASSERT_NE(shell::MessageBanner::instance, nullptr);
  EXPECT_EQ(shell::MessageBanner::instance->text(), "Video has no load yet!");
  EXPECT_TRUE(active("LockedBomb"));

  // The ad client rewards from its own thread.
  MainScreen::hooks.showRewardVideo = [](std::function<void()> onRewarded) { std::thread(onRewarded).join(); };
  tap("btn_videoBomb");
  EXPECT_FALSE(active("LockedBomb"));
  EXPECT_FALSE(active("lockedBombTip"));
  EXPECT_TRUE(active("LockedTime"));
  // The pass is not written to the play counter, which is why it survives a return to the menu but
  // not the new launch below.
  EXPECT_EQ(persistence::Get(keys::playTimes), 0);

  openMenu();  // home again later in the run
  EXPECT_FALSE(active("LockedBomb"));
  EXPECT_FALSE(tipShowing());

  launch();
  openMenu();
  EXPECT_TRUE(active("LockedBomb"));
}

TEST_F(MainScreenTest, FirstLaunchAsksForTheTermsThenStartsTheTutorial) {
  auto browser = std::make_unique<platform::RecordingBrowser>();
  auto* opened = browser.get();
  platform::SetBrowser(std::move(browser));
  testing_support::LoopbackServer docs;
  for (const char* path : {"/protocol/privacy.txt", "/protocol/tos.txt"})
    docs.onGet(path, [](const testing_support::LoopbackServer::Received&) {
      return testing_support::LoopbackServer::Reply{200, "the document", "text/plain"};
    });
  shell::Config().privacyPolicyUrl = docs.url() + "/protocol/privacy.txt";
  shell::Config().termsUrl = docs.url() + "/protocol/tos.txt";

  // No preferences are set here, so the terms count as not accepted. The split wait shows that the
  // panel comes up between 0.1 and 0.3 seconds after the menu.
  run("spawn MainScreen\nwait 0.1\n");
  EXPECT_FALSE(active("protoPanel"));
  run("wait 0.2\n");
  EXPECT_TRUE(active("protoPanel"));
  EXPECT_EQ(text("txt_countTimes"), "0/10");
  EXPECT_EQ(text("txt_countScore"), "0/8000");
  tap("btn_terms");
  tap("btn_privacy");
  EXPECT_EQ(opened->opened, (std::vector<std::string>{shell::Config().termsUrl, shell::Config().privacyPolicyUrl}));

  // With no server at those addresses (the local one is not running), the copies installed
  // with the game open instead.
  const std::string installed = shell::Config().documentsFolder;
  ASSERT_FALSE(installed.empty());
  shell::Config().privacyPolicyUrl = testing_support::LoopbackServer::RefusedUrl() + "/protocol/privacy.txt";
  shell::Config().termsUrl = testing_support::LoopbackServer::RefusedUrl() + "/protocol/tos.txt";
  // The list is emptied so that the next comparison sees only the two installed copies, in the
  // order of the taps.
  opened->opened.clear();
  tap("btn_terms");
  tap("btn_privacy");
  EXPECT_EQ(opened->opened,
            (std::vector<std::string>{"file://" + installed + "/tos.txt", "file://" + installed + "/privacy.txt"}));
  for (const char* file : {"/tos.txt", "/privacy.txt"})
    EXPECT_GT(std::filesystem::file_size(installed + file), 100u) << file << " is shipped with the game";

  run("back\n");  // the terms stay until accepted
  EXPECT_TRUE(active("protoPanel"));
  EXPECT_EQ(stack(), "MainScreen");

  // Accepting stores the answer and moves on to the tutorial within 0.3 seconds, with the help
  // board replacing the menu on the stack.
  run("tap btn_accept\nwait 0.3\n");
  EXPECT_EQ(persistence::Get(keys::protoAccept), 1);
  EXPECT_EQ(stack(), "GamePlay_help");
  EXPECT_EQ(shell::CurrentGameMode(), GameMode::Begin) << "the tutorial board runs in the Begin mode";
  EXPECT_EQ(persistence::GameDataManager::instance->isHelpRunning, 1);

  // This launch keeps the stored data, unlike freshInstall(), so the accepted terms are remembered
  // and neither the panel nor the tutorial returns.
  launch();
  openMenu();
  run("wait 0.5\n");
  EXPECT_FALSE(active("protoPanel"));
  EXPECT_EQ(stack(), "MainScreen");
  platform::SetBrowser(std::make_unique<platform::LoggingBrowser>());
}

TEST_F(MainScreenTest, ModeIntroductionShowsOnce) {
  returningPlayer({{keys::playTimes.name, -1}});
  openMenu();
  tap("BtnTop_bomb");
  EXPECT_EQ(stack(), "MainScreen BombModeIntroScreen");
  // The introduction is closed without playing, which still counts as seen; the next tap goes
  // straight to the board.
  run("back\nwait 0.6\n");  // closes the introduction
  EXPECT_EQ(stack(), "MainScreen");
  tap("BtnTop_bomb");
  EXPECT_EQ(stack(), "GamePlay");
  EXPECT_EQ(shell::CurrentGameMode(), GameMode::bomb);
}

TEST_F(MainScreenTest, LaunchDatesCountDaysBetweenLaunches) {
  platform::SetToday(platform::Date{2024, 2, 27});
  openMenu();
  EXPECT_EQ(persistence::Get(keys::firstOpenedDate), "2024-02-27 00:00:00");
  EXPECT_EQ(shell::DateTimeManager::instance->lastOpenedDays, 0);

  // The date is pinned before the launch so that the new run sees it. From 27 February the days
  // are 28 February, 29 February and 1 March, which makes 3; in a common year it would be 2.
  platform::SetToday(platform::Date{2024, 3, 1});  // a leap year
  launch();
  openMenu();
  EXPECT_EQ(shell::DateTimeManager::instance->lastOpenedDays, 3);
  // Only the last date moves on with a launch; the first one is written once and kept.
  EXPECT_EQ(persistence::Get(keys::firstOpenedDate), "2024-02-27 00:00:00");
  EXPECT_EQ(persistence::Get(keys::lastOpenedDate), "2024-03-01 00:00:00");

  persistence::Set(keys::lastOpenedDate, "yesterday-ish");  // counts from today, fixed on the next launch
  launch();
  openMenu();
  // Text that cannot be read as a date gives a difference of 0 days, and the stored value is
  // replaced by the pinned date.
  EXPECT_EQ(shell::DateTimeManager::instance->lastOpenedDays, 0);
  EXPECT_EQ(persistence::Get(keys::lastOpenedDate), "2024-03-01 00:00:00");
}

}  // namespace
