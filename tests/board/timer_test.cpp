// Timer mode: the time bar, the time a cleared line adds, pausing, and running out.

#include <gtest/gtest.h>

#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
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

}  // namespace
