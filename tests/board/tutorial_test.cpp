// The classic tutorial: two guided moves, the completion screen, and back to the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "board/tutorial_board.h"
#include "persistence/game_data_manager.h"
#include "platform/preferences.h"
#include "platform/widgets/image.h"
#include "support/game_fixture.h"

namespace {

// Plays the tutorial by script and checks what the player would see. SetUp brings every test to
// the main menu, and each test then accepts the panel there to enter the guided board. From there
// a script of drags, taps and waits drives the game, and the checks read the tutorial step, the
// board rows, the window stack and the stored preferences. The waits matter, because windows and
// steps change over several frames.
class TutorialTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    startMenu();
  }
  std::string stack() {
    std::string s;
    for (auto& n : hooks().windowStack()) s += (s.empty() ? "" : " ") + n;
    return s;
  }
};

TEST_F(TutorialTest, ARowThenAColumnThenBackToTheMenu) {
  EXPECT_EQ(run("wait 0.5\ntap Panel/btn_accept\nwait 1\nprint stack\n"), "GamePlay_help\n");
  ASSERT_NE(board::TutorialBoard::instance, nullptr);
  EXPECT_EQ(persistence::GameDataManager::instance->isHelpRunning, 1);

  // Piece 1 dropped at row 4, column 3 fills cells 3 to 5, the gap in that row. The full row
  // clears, so all nine cells read as empty.
  run("drag 1 4 3\nwait 1.5\n");
  EXPECT_EQ(board::TutorialBoard::instance->step(), 1) << "the row was completed";
  EXPECT_EQ(board()[4], ".........");

  run("drag 1 4 6\nwait 2\n");
  EXPECT_EQ(stack(), "GamePlay_help Classic_HelpIntro_3");
  run("tap Card/btn_play\nwait 0.5\n");
  EXPECT_EQ(stack(), "MainScreen");
  EXPECT_EQ(persistence::GameDataManager::instance->isHelpRunning, 0);
  EXPECT_FALSE(runtime().prefs().hasKey("bestscore_Begin")) << "the tutorial stores no scores";
}

// Dropping at row 0, column 0 must leave the step at 0, and tray entry 1 must not be "-", the mark
// of a used piece.
TEST_F(TutorialTest, AMoveThatMissesTheLineOffersThePieceAgain) {
  run("wait 0.5\ntap Panel/btn_accept\nwait 1\ndrag 1 0 0\nwait 1\n");
  EXPECT_EQ(board::TutorialBoard::instance->step(), 0);
  std::string error;
  EXPECT_NE(hooks().tray(error).value()[1], "-");
}

// The hand moves from the offered piece to its cells, whose outlines wear the piece's
// colour until it is placed there.
TEST_F(TutorialTest, TheHandGoesFromThePieceToItsMarkedCells) {
  run("wait 0.5\ntap Panel/btn_accept\nwait 0.2\n");
  auto rect = [&](const std::string& path) {
    platform::Rect r;
    std::sscanf(run("print rect " + path + "\n").c_str(), "%f %f %f %f", &r.x, &r.y, &r.w, &r.h);
    return r;
  };
  // y grows downwards, so the lowest point is the largest y. Each bound starts at the opposite
  // extreme, so that visible samples replace it.
  float lowest = 0, highest = 2000;
  for (int f = 0; f < 180; f += 3) {
    run("frames 3\n");
    // Samples taken while the hand is hidden would distort the two bounds.
    if (run("print active GamePlay-Content/hand\n") != "true\n") continue;
    const platform::Rect hand = rect("GamePlay-Content/hand");
    lowest = std::max(lowest, hand.y);
    highest = std::min(highest, hand.y);
  }
  const platform::Rect slot = rect("objcontainer2"), target = rect("Block_4_3");
  EXPECT_GT(lowest, slot.y) << "the hand starts on the piece in the tray";
  EXPECT_LT(lowest, slot.y + slot.h);
  EXPECT_NEAR(highest, target.y + target.h / 2, 40) << "and ends on the cell";

  board::GamePlay& play = *board::GamePlay::instance;
  auto outline = [&](int r, int c) {
    return play.gridSlotOf(board::BlockManager::instance->FindCell(r, c)->block->object())->color();
  };
  // Cell 0,0 is not a target of this step, so its outline serves as the uncoloured reference.
  const platform::Color plain = outline(0, 0);
  // Alpha is levelled on both sides, so a mere difference in opacity cannot pass for a change of
  // colour.
  for (int c : {3, 4, 5}) EXPECT_NE(outline(4, c).withAlpha(1), plain.withAlpha(1)) << "cell 4," << c;
  run("drag 1 4 3\nwait 1.5\n");
  for (int c : {3, 4, 5}) EXPECT_EQ(outline(4, c), plain) << "cell 4," << c << " after the move";
}

TEST_F(TutorialTest, TheBackKeyLeavesTheTutorialForTheMenu) {
  run("wait 0.5\ntap Panel/btn_accept\nwait 1\nback\nwait 0.3\n");
  EXPECT_EQ(stack(), "MainScreen");
}

TEST_F(TutorialTest, HomeInTheSettingsPanelLeavesTheTutorialForTheMenu) {
  struct Case {
    const char* what;
    const char* savedGame;  // the generic saved game, "" for none
    const char* resumes;    // what the menu resumes ("Key_Date")
  };
  const Case cases[] = {
      {"nothing saved yet", "", "Null"},
      {"a plus game kept for the menu", "<game/>", "plus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Preferences outlive a relaunch, so they are wiped and refilled before the menu starts and
    // reads them.
    launch();
    runtime().prefs().deleteAll();
    runtime().prefs().setString("GameData", c.savedGame);
    runtime().prefs().setString("Key_Date", c.resumes);
    startMenu();
    ASSERT_EQ(run("wait 0.5\ntap Panel/btn_accept\nwait 1\nprint stack\n"), "GamePlay_help\n");
    run("tap btn_setting\nwait 1\ntap SettingPanel/btn_rateOrHome\nwait 1\n");
    EXPECT_EQ(stack(), "MainScreen");
    EXPECT_EQ(persistence::GameDataManager::instance->isHelpRunning, 0);
    // Leaving the tutorial must not overwrite which game the menu resumes.
    EXPECT_EQ(runtime().prefs().getString("Key_Date", ""), c.resumes);
  }
}

}  // namespace
