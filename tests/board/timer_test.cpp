// Timer mode: the time bar, the time a cleared line adds, pausing, and running out, and
// how the bar shows it.

#include <gtest/gtest.h>

#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "platform/object.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "support/game_fixture.h"

using board::BlockManager;
using board::GamePlay;

namespace {

class TimerTest : public testing_support::GameTest {
 protected:
  float barWidth() { return GamePlay::instance->Timer->rect().sizeDelta().x; }
};

TEST_F(TimerTest, AClearedRowAddsFiveSecondsAndRestartsTheBar) {
  open("timer", "GamePlay");
  GamePlay& play = *GamePlay::instance;
  play.RestartTimer(30);
  play.TogglePauseGame(true);  // the bar holds still while the piece travels
  frames(1);
  EXPECT_NEAR(barWidth(), 352.0f * 30 / 60, 1.0f);
  for (int c = 0; c < 9; ++c)
    if (c != 4) fillCell(4, c);
  putPiece(0, "block_1x1");
  run("drag 0 4 4\nwait 0.5\n");
  EXPECT_EQ(play.TimerValue, 35);
  EXPECT_NEAR(barWidth(), 352.0f * 35 / 60, 0.01f);
}

TEST_F(TimerTest, PausingFreezesTheBarWhereItStands) {
  open("timer", "GamePlay");
  GamePlay& play = *GamePlay::instance;
  seconds(1);
  play.TogglePauseGame(true);
  float frozen = barWidth();
  seconds(2);
  EXPECT_FLOAT_EQ(barWidth(), frozen);
  play.TogglePauseGame(false);
  seconds(0.5f);
  EXPECT_LT(barWidth(), frozen);
}

TEST_F(TimerTest, TheBarRunningOutEndsTheGame) {
  open("timer", "GamePlay");
  GamePlay::instance->RestartTimer(2);
  seconds(2.5f);
  EXPECT_TRUE(GamePlay::instance->IsGameOvers);
  EXPECT_EQ(GamePlay::instance->txtGameOverReason->text(), "Time bar was over!");
  EXPECT_TRUE(GamePlay::instance->ifShakeClock == false);
}

TEST_F(TimerTest, OtherModesHaveNoBarAndNoUndoHiding) {
  open("classic", "GamePlay");
  EXPECT_FALSE(GamePlay::instance->Timer->parent()->activeSelf());
  GamePlay::instance->SetTimer(5);
  EXPECT_EQ(GamePlay::instance->TimerValue, 47);
  seconds(0.2f);
  EXPECT_TRUE(GamePlay::instance->btnUndo->get<platform::Button>()->enabled());
}

TEST_F(TimerTest, TheUndoControlIsHiddenInTimerMode) {
  open("timer", "GamePlay");
  seconds(0.2f);
  EXPECT_FALSE(GamePlay::instance->btnUndo->get<platform::Button>()->enabled());
  for (platform::Image* picture : GamePlay::instance->btnUndo->getAllInChildren<platform::Image>(true))
    EXPECT_FALSE(picture->enabled()) << picture->object().name() << " still shows";
}

// A window in the back stops the bar, as a phone in the background would.
TEST_F(TimerTest, TheBarStopsWhileTheWindowHasNoFocus) {
  open("timer", "GamePlay");
  seconds(1);
  run("focus-lost\n");
  const auto left = GamePlay::instance->game().bar().leftUs();
  seconds(3);
  EXPECT_EQ(GamePlay::instance->game().bar().leftUs(), left);
  run("focus-gained\n");
  seconds(0.5f);
  EXPECT_LT(GamePlay::instance->game().bar().leftUs(), left);
}

// The in-game menu's restart, the settings panel's and the retry all give a full bar.
TEST_F(TimerTest, EveryRestartGivesAFullBar) {
  open("timer", "GamePlay");
  seconds(20);
  ASSERT_LT(GamePlay::instance->game().bar().leftUs(), 30'000'000);
  board::BlockTrayManager::instance->ResetGame();
  frames(1);
  EXPECT_EQ(GamePlay::instance->game().bar().setTo(), 60);
  EXPECT_GT(GamePlay::instance->game().bar().leftUs(), 59'000'000);
}

// What the player reads off the bar: its colour, its seconds, the clock's warning and the
// time that cleared lines add.
class TimeBarLookTest : public TimerTest {
 protected:
  platform::Object& bar() { return *GamePlay::instance->Timer.get(); }
  platform::Color barColour() { return bar().get<platform::Image>()->color(); }
  std::string secondsText() { return bar().parent()->find("txt_seconds")->get<platform::Text>()->text(); }
  platform::Object& bonus() { return *bar().parent()->find("timeBonus"); }
  platform::Object& clock() { return *GamePlay::instance->clockBG.get(); }
  // Fills row `row` but for column 4 and drops a single cell into the gap.
  void clearRow(int row) {
    for (int c = 0; c < 9; ++c)
      if (c != 4) fillCell(row, c);
    putPiece(0, "block_1x1");
    run("drag 0 " + std::to_string(row) + " 4\n");
  }
};

TEST_F(TimeBarLookTest, TheBarGoesFromGreenThroughAmberToRedWithItsSecondsBeside) {
  open("timer", "GamePlay");
  GamePlay& play = *GamePlay::instance;
  play.TogglePauseGame(true);
  play.RestartTimer(60);
  frames(1);
  EXPECT_EQ(barColour(), platform::Color::FromRgb(0x2EC27E));
  EXPECT_EQ(secondsText(), "60 s");
  play.RestartTimer(20);  // a third of the bar: amber
  frames(1);
  const platform::Color amber = barColour();
  EXPECT_GT(amber.r, 0.9f);
  EXPECT_GT(amber.g, 0.55f);
  EXPECT_LT(amber.b, 0.3f);
  EXPECT_EQ(secondsText(), "20 s");
  play.RestartTimer(9);
  frames(1);
  EXPECT_EQ(barColour(), platform::Color::FromRgb(0xF25F5C));
  EXPECT_EQ(secondsText(), "9 s");
}

TEST_F(TimeBarLookTest, ClearedLinesFloatTheSecondsTheyReallyAdded) {
  open("timer", "GamePlay");
  GamePlay& play = *GamePlay::instance;
  play.RestartTimer(58);
  play.TogglePauseGame(true);
  frames(1);
  EXPECT_FALSE(bonus().activeSelf());
  // Near a full bar only what fits is added, and only that shows.
  clearRow(4);
  EXPECT_TRUE(bonus().activeSelf());
  EXPECT_EQ(bonus().getInChildren<platform::Text>(true)->text(), "+2 s");
  EXPECT_EQ(secondsText(), "60 s");
  // Two rows at once, once the bar has drained a while.
  play.TogglePauseGame(false);
  seconds(3);
  play.TogglePauseGame(true);
  frames(1);
  const int before = play.TimerValue;
  for (int row : {6, 7})
    for (int c = 0; c < 9; ++c)
      if (c != 4) fillCell(row, c);
  putPiece(0, "block_line2v");
  run("drag 0 6 4\n");
  EXPECT_EQ(play.TimerValue, before + 10);
  EXPECT_EQ(bonus().getInChildren<platform::Text>(true)->text(), "+10 s");
}

TEST_F(TimeBarLookTest, TheClockBeatsWhileTimeRunsLowAndRestsWhenLinesGiveItBack) {
  open("timer", "GamePlay");
  GamePlay& play = *GamePlay::instance;
  play.RestartTimer(12);
  frames(2);
  ASSERT_TRUE(play.ifShakeClock);
  seconds(0.4f);
  EXPECT_TRUE(platform::tween::IsTweening(clock()));
  EXPECT_NE(clock().rect().localScale().x, 1.0f);
  play.TogglePauseGame(true);
  for (int row : {1, 3, 5, 7}) clearRow(row);
  ASSERT_FALSE(play.ifShakeClock);
  EXPECT_FALSE(platform::tween::IsTweening(clock()));
  EXPECT_EQ(clock().rect().localScale().x, 1.0f);
  EXPECT_EQ(clock().rect().localRotation(), 0.0f);
}

}  // namespace
