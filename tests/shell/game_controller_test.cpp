// The screen stack and the back key, driven frame by frame like the game runs it.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "persistence/pref_keys.h"
#include "platform/layout.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"
#include "support/runtime_fixture.h"

using namespace platform;
using shell::GameController;
using shell::GameMode;
using testing_support::RuntimeTest;

namespace {

// The separator goes in only once s has content, so {"MainScreen", "GamePlay"} gives "MainScreen
// GamePlay", and an empty stack gives an empty string.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& n : v) s += (s.empty() ? "" : " ") + n;
  return s;
}

// The controller's hooks are replaced by lambdas that log to calls and flip the flags below, so a
// test sees both what a back press triggered and how the next press reacts to the changed state.
class GameControllerTest : public RuntimeTest {
 protected:
  GameController* stack = nullptr;
  std::vector<std::string> calls;
  // The hooks read these at call time, so a test can change them between presses. showRateUs
  // raises both rate flags while closing clears only rateActive, so a closed rating panel still
  // exists.
  bool lockedTip = false, rateExists = false, rateActive = false, gameplay = false;

  void SetUp() override {
    for (const char* name : {"MainScreen", "GamePlay", "GamePlay_help", "GamePlay_hex", "Quit-Confirm-Play",
                             "PlusModeIntroScreen", "GameOver"})
      runtime.layouts().addText(std::string("UIScreens/") + name, R"({"rect": {"anchor": "stretch"}})");
    stack = Object::Create("Persistent")->add<GameController>();
    // The hooks are static and shared by all controllers, so they are emptied before this test's
    // own set goes in.
    GameController::hooks = {};
    auto& h = GameController::hooks;
    h.lockedTipShowing = [this] { return lockedTip; };
    h.hideLockedTips = [this] { calls.push_back("hideLockedTips"); lockedTip = false; };
    h.mainMenuExists = [] { return true; };
    h.termsPanelShowing = [] { return false; };
    h.showRateUs = [this] { calls.push_back("showRateUs"); rateExists = rateActive = true; };
    h.ratePanel = {[this] { return rateExists; }, [this] { return rateActive; },
                   [this] { calls.push_back("closeRate"); rateActive = false; }};
    h.gameplayExists = [this] { return gameplay; };
    h.openInGameSettings = [this] { calls.push_back("openSettings"); };
    h.tutorialRunning = [] { return false; };
    h.clearTutorialRunning = [this] { calls.push_back("clearTutorial"); };
    h.removeBanner = [this] { calls.push_back("removeBanner"); };
    shell::SetCurrentGameMode(GameMode::setting);
    frames(1);
  }
  // The hooks capture this fixture, so they must be dropped before it is destroyed; a later call
  // would otherwise reach a dead object.
  void TearDown() override { GameController::hooks = {}; }

  std::string names() { return Joined(stack->windowNames()); }
  // The press is only queued here; the frame that follows lets the controller see it. One frame is
  // too short for a closed input gate to open again.
  void back() {
    runtime.input().pressBack();
    frames(1);
  }
  // Lets the input gate open again.
  void pause() { seconds(0.6f); }
};

TEST_F(GameControllerTest, StackOperations) {
  struct Case {
    const char* what;
    std::vector<std::string> spawn;
    const char* expected;
  };
  const Case cases[] = {
      {"gameplay on an empty stack destroys nothing", {"GamePlay"}, "GamePlay"},
      {"gameplay replaces the menu", {"MainScreen", "GamePlay"}, "GamePlay"},
      {"intro sits above the menu", {"MainScreen", "PlusModeIntroScreen"}, "MainScreen PlusModeIntroScreen"},
      {"the hexagonal board replaces the top too", {"MainScreen", "GamePlay_hex"}, "GamePlay_hex"},
      {"game over is pushed on the game", {"GamePlay", "GameOver"}, "GamePlay GameOver"},
  };
  for (const Case& c : cases) {
    // PopWindow returns null once the stack is empty, which ends the loop. All cases share one
    // controller, so each has to start by draining what the one before left.
    while (stack->PopWindow()) {
    }
    for (auto& s : c.spawn) stack->SpawnUIScreen(s, true);
    frames(1);
    EXPECT_EQ(names(), c.expected) << c.what;
  }
  // This relies on the last case having left GamePlay and GameOver on the stack; reordering the
  // table changes what is on top here.
  Object* top = stack->PeekWindow();
  stack->PushWindow(top);
  EXPECT_EQ(names(), "GamePlay GameOver") << "a window is never on the stack twice";
  while (stack->PopWindow()) {
  }
  EXPECT_EQ(stack->PopWindow(), nullptr);
  EXPECT_EQ(stack->PeekWindow(), nullptr);
}

TEST_F(GameControllerTest, BackOnTheMenuHidesLockedTipsThenOpensAndClosesTheRatingPrompt) {
  stack->SpawnUIScreen("MainScreen", true);
  lockedTip = true;
  back();
  EXPECT_EQ(calls, (std::vector<std::string>{"hideLockedTips"}));
  EXPECT_EQ(names(), "MainScreen");
  pause();
  // With the tip gone and the menu on top, this press reaches the rating prompt. Without the pause
  // before it, the closed gate would swallow it.
  back();
  EXPECT_EQ(calls.back(), "showRateUs");
  pause();
  back();
  EXPECT_EQ(calls.back(), "closeRate") << "the rating prompt closes before anything else";
  EXPECT_EQ(names(), "MainScreen");
}

TEST_F(GameControllerTest, BackDuringAGameOpensTheSettingsInsteadOfLeaving) {
  stack->SpawnUIScreen("GamePlay", true);
  shell::SetCurrentGameMode(GameMode::timer);
  // This flag decides the outcome: with gameplay present the press opens the settings and the
  // stack stays as it was. The next test leaves it false and ends on the menu.
  gameplay = true;
  back();
  EXPECT_EQ(calls, (std::vector<std::string>{"openSettings"}));
  EXPECT_EQ(names(), "GamePlay");
}

TEST_F(GameControllerTest, BackWithoutAGameControllerLeavesTheGameForTheMenu) {
  stack->SpawnUIScreen("GamePlay", true);
  shell::SetCurrentGameMode(GameMode::classic);
  back();
  // Leaving takes more than the frame of the press. Afterwards neither the game nor the quit
  // confirmation may remain in the object tree, and IsEscape must be down again.
  seconds(0.2f);
  EXPECT_EQ(names(), "MainScreen");
  EXPECT_EQ(runtime.root().findDeep("GamePlay"), nullptr);
  EXPECT_EQ(runtime.root().findDeep("Quit-Confirm-Play"), nullptr);
  EXPECT_FALSE(stack->IsEscape);
  EXPECT_EQ(calls, (std::vector<std::string>{"removeBanner"}));
}

TEST_F(GameControllerTest, LeavingTheTutorialEndsOnTheMenu) {
  stack->SpawnUIScreen("GamePlay_help", true);
  back();
  frames(1);
  EXPECT_EQ(names(), "MainScreen");
  EXPECT_EQ(calls, (std::vector<std::string>{"clearTutorial"}));
}

TEST_F(GameControllerTest, IntroClosingItselfThenGameplayLeavesOnlyTheGame) {
  stack->SpawnUIScreen("MainScreen", true);
  stack->SpawnUIScreen("PlusModeIntroScreen", true);
  // The introduction closes and the game opens with no frame in between, so GamePlay has to find
  // the menu on top and replace it, not the closing introduction.
  stack->OnCloseButtonPressed();
  stack->SpawnUIScreen("GamePlay", true);
  frames(1);
  EXPECT_EQ(names(), "GamePlay");
}

TEST_F(GameControllerTest, RapidBackPressesActOnce) {
  stack->SpawnUIScreen("GamePlay", true);
  shell::SetCurrentGameMode(GameMode::classic);
  gameplay = true;
  back();
  // These two presses come one frame apart, well inside the 0.6 seconds that pause() waits, so
  // calls still holds one entry.
  back();
  back();
  EXPECT_EQ(calls, (std::vector<std::string>{"openSettings"})) << "the closed input gate ignores the next presses";
  pause();
  back();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(GameControllerTest, EmptyStackAndRestartAreHarmless) {
  stack->OnBackButtonPressed();
  EXPECT_FALSE(runtime.inputGatePass()) << "an empty stack only closes the input gate";
  // The first restart finds nothing on the stack and must do nothing. The second, below, finds
  // GameOver above GamePlay and has to remove it from both the stack and the object tree.
  stack->RestartGamePlay();
  stack->SpawnUIScreen("GamePlay", true);
  stack->SpawnUIScreen("GameOver", true);
  stack->RestartGamePlay();
  frames(1);
  EXPECT_EQ(names(), "GamePlay");
  EXPECT_EQ(runtime.root().findDeep("GameOver"), nullptr);
}

TEST_F(GameControllerTest, HomeStepReturnsToTheMenuOnce) {
  stack->SpawnUIScreen("GamePlay", true);
  stack->OnHomeButtonPressed();
  stack->OnHomeButtonPressed();  // the input gate is closed now
  seconds(0.2f);
  EXPECT_EQ(names(), "MainScreen");
}

TEST_F(GameControllerTest, SecondControllerDestroysItself) {
  auto* second = Object::Create("Persistent2")->add<GameController>();
  // The duplicate is gone after this frame, so second must not be dereferenced from here on.
  frames(1);
  EXPECT_EQ(GameController::instance, stack);
  EXPECT_EQ(runtime.root().find("Persistent2"), nullptr);
  (void)second;
}

TEST_F(GameControllerTest, LaunchCountDefaults) {
  EXPECT_EQ(stack->getLaunchCount(), 1);
  // With nothing stored the count reads as 1, but the update counts up from 0 and stores 1, so the
  // reading changes only at the second update.
  stack->UpdateLaunchFrequency();
  EXPECT_EQ(stack->getLaunchCount(), 1) << "the counter itself starts from 0";
  stack->UpdateLaunchFrequency();
  EXPECT_EQ(stack->getLaunchCount(), 2);

  // A stored count at the top of the integer range stays there instead of overflowing.
  runtime.prefs().setInt(persistence::keys::LaunchCount.name, std::numeric_limits<int>::max());
  stack->UpdateLaunchFrequency();
  EXPECT_EQ(stack->getLaunchCount(), std::numeric_limits<int>::max());
}

}  // namespace
