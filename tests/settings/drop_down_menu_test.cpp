// The in-game drop-down menu through the whole headless game: it pauses a timer game
// while it is open and on the window stack, every way of closing it lets the game run
// on, the store screen shows the player's items over the paused game, home asks before
// leaving, restart deals a fresh game, and the tutorial board has no menu.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/game_play.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "platform/widgets/image.h"
#include "settings/drop_down_menu.h"
#include "shell/game_controller.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;
using board::GamePlay;
using settings::Settings;

namespace {

// The same string names the menu as a window in the output of "print stack" and starts the object
// paths of its parts.
constexpr const char* kMenu = "Settings-Screen-GamePlay";

// Input goes in mostly as script lines through run(), whose text output the helpers compare.
// barWidth() and menuIcon() read live objects through static instance pointers, so they need an
// open game screen that has a timer bar or a menu.
class DropDownMenuTest : public testing_support::GameTest {
 protected:
  // Taps the menu button and waits out its one-second input lock.
  void tapMenuButton() { run("tap btn_menu\nwait 1.1\n"); }
  std::string stack() { return run("print stack\n"); }
  // The output ends in a newline, so the comparison includes it. Any reply other than "true"
  // counts as not active.
  bool active(const std::string& path) { return run("print active " + path + "\n") == "true\n"; }
  float barWidth() { return GamePlay::instance->Timer->rect().sizeDelta().x; }
  std::string menuIcon() { return Settings::_instance->MenuButtonImage->sprite(); }
};

// The three ways of closing run one after another in the same game, so each pass also checks that
// the one before left the menu ready to open again.
TEST_F(DropDownMenuTest, OpenInATimerGameItHoldsTheBarAndEveryWayOfClosingItLetsTheGameRunOn) {
  open("timer", "GamePlay");
  seconds(1);
  ASSERT_NE(Settings::_instance, nullptr);
  EXPECT_EQ(menuIcon(), "ui/menu");
  EXPECT_FALSE(active(std::string(kMenu) + "/SettingContent"));

  const std::vector<std::pair<const char*, std::function<void()>>> closers = {
      {"the menu button again", [&] { run("tap btn_menu\n"); }},
      {"a tap beside the list", [&] { run("tap " + std::string(kMenu) + "/backdrop\n"); }},
      {"the back step", [] { shell::GameController::instance->OnBackButtonPressed(); }},
  };
  // Each closer only starts the closing. The shared steps around it open the menu, check the
  // pause, and then wait and check that the game is running again.
  for (const auto& [how, close] : closers) {
    SCOPED_TRACE(how);
    tapMenuButton();
    EXPECT_EQ(stack(), std::string("GamePlay ") + kMenu + "\n");
    EXPECT_TRUE(Settings::_instance->isMenuOpened);
    EXPECT_EQ(menuIcon(), "ui/menu_open");
    EXPECT_TRUE(active(std::string(kMenu) + "/SettingContent/btn_store"));
    EXPECT_TRUE(GamePlay::instance->isGamePaused);
    // Read after the wait in tapMenuButton(), so the menu is already open. One more second must
    // leave this width unchanged, and the same value later shows that the draining has started
    // again.
    const float frozen = barWidth();
    seconds(1);
    EXPECT_FLOAT_EQ(barWidth(), frozen);

    close();
    seconds(0.5f);
    EXPECT_EQ(stack(), "GamePlay\n");
    EXPECT_FALSE(Settings::_instance->isMenuOpened);
    EXPECT_EQ(menuIcon(), "ui/menu");
    EXPECT_FALSE(active(std::string(kMenu) + "/SettingContent"));
    EXPECT_FALSE(GamePlay::instance->isGamePaused);
    EXPECT_LT(barWidth(), frozen) << "the bar drains again";
    // With the 0.5 s above this makes 1.1 s, the same wait as in tapMenuButton(). Without it the
    // next pass would tap the menu button while input is still locked.
    seconds(0.6f);  // the input lock of the closing step
  }
}

TEST_F(DropDownMenuTest, StoreShowsTheItemsOverTheHeldGameAndBothButtonsGoBackToIt) {
  // Three different amounts show that each label reads its own counter, and 1250 is large enough
  // to need the thousands separator in "1,250".
  persistence::Set(keys::MyCoins, 1250);
  persistence::Set(keys::currentCountScissor, 3);
  persistence::Set(keys::currentCountReset, 12);
  open("timer", "GamePlay");
  seconds(1);
  for (const char* button : {"btn_ok", "btn_close"}) {
    SCOPED_TRACE(button);
    tapMenuButton();
    run("tap btn_store\nwait 0.5\n");
    // The whole stack is compared, so a menu left between the game and the store would fail here.
    EXPECT_EQ(stack(), "GamePlay Store\n") << "the menu left the stack before the store came";
    EXPECT_FALSE(active(std::string(kMenu) + "/SettingContent"));
    EXPECT_EQ(menuIcon(), "ui/menu");
    EXPECT_EQ(run("print text Store/card/coins/txt_coins\n"), "1,250\n");
    EXPECT_EQ(run("print text Store/card/scissors/txt_scissor\n"), "3\n");
    EXPECT_EQ(run("print text Store/card/resets/txt_reset\n"), "12\n");
    const float frozen = barWidth();
    seconds(1);
    EXPECT_FLOAT_EQ(barWidth(), frozen) << "the game waits under the store";

    run(std::string("tap Store/card/") + button + "\nwait 0.6\n");
    EXPECT_EQ(stack(), "GamePlay\n");
    // The lookup starts at the root and covers the object itself, so a store that was merely
    // hidden or taken off the stack would still be found.
    EXPECT_EQ(runtime().root().find("Store"), nullptr);
    EXPECT_FALSE(GamePlay::instance->isGamePaused);
    EXPECT_LT(barWidth(), frozen);
  }
}

TEST_F(DropDownMenuTest, HomeAsksBeforeLeavingTheGameAndLeaveOpensTheMainMenu) {
  persistence::Set(keys::protoAccept, 1);
  persistence::Set(keys::Classic_playedBefore, 1);
  open("classic", "GamePlay");
  run("drag 0 4 4\nwait 1\n");
  // In the printed board '#' marks a filled cell. The copy is taken after one placed piece, so the
  // later comparison is not between two empty boards.
  const std::string board = run("print board\n");
  ASSERT_NE(board.find('#'), std::string::npos);
  // The save is looked up under "Classes", although the mode is opened as "classic".
  ASSERT_FALSE(persistence::Get(keys::GameDataFor, "Classes").empty()) << "every move saves the game";

  tapMenuButton();
  run("tap btn_home\nwait 0.6\n");
  EXPECT_EQ(stack(), "GamePlay Quit-Confirm-Play\n");
  // On this dialog btn_close means stay and btn_ok means leave. The first round stays, and the
  // second leaves from the same game.
  run("tap Quit-Confirm-Play/card/btn_close\nwait 0.6\n");
  EXPECT_EQ(stack(), "GamePlay\n");
  EXPECT_EQ(run("print board\n"), board) << "staying keeps the game as it was";
  EXPECT_FALSE(Settings::_instance->isMenuOpened);

  tapMenuButton();
  run("tap btn_home\nwait 0.6\ntap Quit-Confirm-Play/card/btn_ok\nwait 1\n");
  EXPECT_EQ(stack(), "MainScreen\n");
  // Both static pointers must be null again, otherwise later code would reach into a game screen
  // that is gone.
  EXPECT_EQ(GamePlay::instance, nullptr);
  EXPECT_EQ(Settings::_instance, nullptr);
}

TEST_F(DropDownMenuTest, RestartDealsAFreshGameOnTheSameScreen) {
  open("classic", "GamePlay");
  run("drag 0 4 4\nwait 1\n");
  ASSERT_NE(run("print board\n").find('#'), std::string::npos);
  ASSERT_GT(GamePlay::instance->Score, 0);
  // The address is kept to show that restart reuses the screen object instead of spawning a second
  // one.
  platform::Object* screen = &GamePlay::instance->object();

  tapMenuButton();
  run("tap btn_restart\nwait 1\n");
  EXPECT_EQ(stack(), "GamePlay\n");
  EXPECT_EQ(&GamePlay::instance->object(), screen);
  EXPECT_EQ(run("print board\n").find('#'), std::string::npos) << "an empty board";
  // The score comes first in the output and a space follows it, so "0 " matches a score of exactly
  // 0 and not 10 or 05.
  EXPECT_EQ(run("print score\n").substr(0, 2), "0 ");
  // A '-' stands for an empty place in the tray, so finding none means that the piece placed
  // before the restart was replaced too.
  EXPECT_EQ(run("print tray\n").find('-'), std::string::npos) << "three new pieces";
  EXPECT_TRUE(persistence::Get(keys::GameData).empty()) << "the old game is forgotten";
  // The cleared date is the literal text "Null", not an empty string, so code that tests for a
  // missing date has to compare with that word.
  EXPECT_EQ(persistence::Get(keys::Key_Date), "Null");
  EXPECT_FALSE(Settings::_instance->isMenuOpened);
}

// The tutorial uses the screen "GamePlay_help". The button, the menu object and the static pointer
// are checked separately, since one could exist without the others.
TEST_F(DropDownMenuTest, TheTutorialBoardHasNoMenu) {
  open("Begin", "GamePlay_help");
  EXPECT_EQ(runtime().root().findDeep("btn_menu"), nullptr);
  EXPECT_EQ(runtime().root().findDeep(kMenu), nullptr);
  EXPECT_EQ(Settings::_instance, nullptr);
}

}  // namespace
