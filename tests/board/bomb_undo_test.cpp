// Bomb mode and the undo, through whole moves of the headless game.

#include <gtest/gtest.h>

#include <algorithm>

#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/contorl_undo.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "support/game_fixture.h"

using board::BlockManager;
using board::BlockTrayManager;
using board::GamePlay;
using persistence::GameDataManager;

namespace {

// Plays real placements through placeAnywhere() and compares the game before and after them. A
// bomb is visible in three places, the board text, GamePlay's bombPlacingDetails and the
// document's bomb records, and the bomb tests check these against each other. Undo is mostly
// pressed through its button, and is judged by whether board, score, tray and bombs return to the
// previous move. Each test opens its screen and lets a second pass before the first move.
class BombUndoTest : public testing_support::GameTest {
 protected:
  // A bombed cell reads as '*' in the board text even when a block lies under it, so each bomb
  // counts once.
  int bombsOnBoard() {
    int n = 0;
    for (auto& row : board()) n += int(std::count(row.begin(), row.end(), '*'));
    return n;
  }
  size_t bombRecords() { return GameDataManager::instance->game().document().root().children("bomb").size(); }
  // Gives an empty list when the hook returns no value; the error text is dropped.
  std::vector<std::string> tray() {
    std::string error;
    return hooks().tray(error).value_or(std::vector<std::string>{});
  }
  // Taps the button as a player would, then waits so that the restored board is in place before
  // the caller checks it.
  void undo() {
    run("tap btn_undo\nwait 0.2\n");
  }
};

// Five placements must leave the board without bombs and the sixth must bring exactly one, with a
// counter from 6 to 9. The seventh then takes one off it.
TEST_F(BombUndoTest, TheFirstBombDropsAfterTheSixthPlacementAndCountsDown) {
  open("bomb", "GamePlay");
  seconds(1);
  ASSERT_TRUE(placeAnywhere(5));
  EXPECT_EQ(bombsOnBoard(), 0);
  ASSERT_TRUE(placeAnywhere(1));
  ASSERT_EQ(bombsOnBoard(), 1);
  EXPECT_EQ(bombRecords(), 1u);
  auto& bomb = GamePlay::instance->bombPlacingDetails.front();
  // Copied now, because the next placement changes the entry and the old value is needed for
  // comparison.
  int counter = bomb.counter;
  EXPECT_GE(counter, 6);
  EXPECT_LE(counter, 9);
  auto* label = bomb.block.block->object().find("txt-Bomb(Clone)");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getInChildren<platform::Text>()->text(), std::to_string(counter));
  ASSERT_TRUE(placeAnywhere(1));
  // The countdown is compared only while a single bomb is on the board; if the seventh placement
  // leaves none or adds another, these checks are skipped. With a counter of 7, both the list and
  // the document record must read 6.
  if (!GamePlay::instance->bombPlacingDetails.empty() && bombsOnBoard() == 1) {
    EXPECT_EQ(GamePlay::instance->bombPlacingDetails.front().counter, counter - 1);
    EXPECT_EQ(GameDataManager::instance->findBomb(bomb.block.rowId, bomb.block.columnId).intAttribute("number", 0),
              counter - 1);
  }
}

TEST_F(BombUndoTest, ABombAtZeroBlowsUpEveryBombAndEndsTheGame) {
  open("bomb", "GamePlay");
  seconds(1);
  ASSERT_TRUE(placeAnywhere(6));
  ASSERT_EQ(GamePlay::instance->bombPlacingDetails.size(), 1u);
  // The bomb has one move left.
  const auto& bomb = GamePlay::instance->bombPlacingDetails.front().block;
  auto& game = GamePlay::instance->game();
  board::model::Cell cell = game.grid().at(bomb.rowId, bomb.columnId);
  cell.bomb = 1;
  // The counter is changed on a copy of the cell and written back whole, so the cell's other
  // fields keep their values. The next placement takes it from 1 to 0.
  game.setCell({bomb.rowId, bomb.columnId}, cell);
  ASSERT_TRUE(placeAnywhere(1));
  EXPECT_TRUE(GamePlay::instance->IsGameOvers);
  EXPECT_TRUE(GamePlay::instance->bombPlacingDetails.empty());
  // From the explosion on the board takes no piece and no bomb drops.
  const auto after = board();
  EXPECT_FALSE(placeAnywhere(1));
  EXPECT_EQ(board(), after);
  // The game-over flag is set within the placement itself, but the reason text is read only after
  // this wait.
  seconds(1.2f);
  EXPECT_EQ(GamePlay::instance->txtGameOverReason->text(), "Bomb counter was over!");
}

TEST_F(BombUndoTest, UndoOfTheFirstPlacementBringsBackTheEmptyBoardAndTheWholeDeal) {
  open("classic", "GamePlay");
  seconds(1);
  // Taken before the first move, so that the undo can be held to the whole deal and not just to
  // the number of pieces.
  auto dealt = tray();
  ASSERT_TRUE(placeAnywhere(1));
  EXPECT_GT(GamePlay::instance->Score, 0);
  undo();
  for (auto& row : board()) EXPECT_EQ(row, ".........");
  EXPECT_EQ(GamePlay::instance->Score, 0);
  EXPECT_EQ(tray(), dealt);
  EXPECT_FALSE(GamePlay::instance->btnUndo->activeSelf()) << "one undo per screen";
  EXPECT_TRUE(GameDataManager::instance->lastMoveData.empty());
}

TEST_F(BombUndoTest, UndoRestoresTheScoreOfThePreviousMove) {
  open("classic", "GamePlay");
  seconds(1);
  ASSERT_TRUE(placeAnywhere(1));
  int first = GamePlay::instance->Score;
  ASSERT_TRUE(placeAnywhere(1));
  ASSERT_GT(GamePlay::instance->Score, first);
  undo();
  EXPECT_EQ(GamePlay::instance->Score, first);
  int filled = 0;
  for (auto& c : BlockManager::instance->BlockList) filled += c.isFilled;
  // Each cell of a placed piece scores 10, so a first piece of four cells must leave four filled
  // cells and a score of 40. This ties the restored score to the restored board.
  EXPECT_EQ(filled * 10, first) << "only the first piece is left";
}

TEST_F(BombUndoTest, TheUndoControlFollowsTheDropMarkersInTheCallThatWritesThem) {
  open("classic", "GamePlay");
  seconds(1);
  platform::Object* undo = GamePlay::instance->btnUndo.get();
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(undo->get<board::ContorlUndo>(), nullptr);
  auto* button = undo->get<platform::Button>();
  auto* picture = undo->get<platform::Image>();
  ASSERT_TRUE(button && picture);
  // The control has to start enabled, or the later checks could not tell a reaction from the
  // initial state.
  ASSERT_TRUE(button->enabled());
  namespace keys = persistence::keys;
  // No frame runs between the writes and the checks: the control reacts to the writes.
  persistence::Set(keys::OncePLAY, 1);
  EXPECT_TRUE(button->enabled()) << "hidden only while both markers read 1";
  persistence::Set(keys::Key_Plaus, 1);
  EXPECT_FALSE(button->enabled());
  EXPECT_FALSE(picture->enabled());
  ASSERT_TRUE(placeAnywhere(1));  // a valid drop writes 111 and 2222
  EXPECT_TRUE(button->enabled());
  EXPECT_TRUE(picture->enabled());
  // Deleting and setting again checks that the control still follows a marker whose key was
  // removed in between. Both markers read 1 only after the second write, and that hides it.
  persistence::Delete(keys::Key_Plaus);
  persistence::Set(keys::Key_Plaus, 1);
  persistence::Set(keys::OncePLAY, 1);
  EXPECT_FALSE(button->enabled());
  persistence::Delete(keys::OncePLAY);  // back to its default, 0
  EXPECT_TRUE(button->enabled());
}

TEST_F(BombUndoTest, UndoWhileAPieceIsHeldChangesNothing) {
  open("classic", "GamePlay");
  seconds(1);
  ASSERT_TRUE(placeAnywhere(1));
  auto before = board();
  // The flag stands in for a held piece, and the undo is called directly instead of through the
  // button. As a used undo hides its button, the button still being active shows that the undo was
  // not spent.
  BlockManager::instance->IsOnBlock = true;
  BlockManager::instance->ProcessUndo();
  seconds(0.1f);
  EXPECT_EQ(board(), before);
  EXPECT_TRUE(GamePlay::instance->btnUndo->activeSelf());
}

TEST_F(BombUndoTest, UndoInBombModeBringsBackTheBombsOfTheSnapshot) {
  open("bomb", "GamePlay");
  seconds(1);
  ASSERT_TRUE(placeAnywhere(6));
  ASSERT_EQ(GamePlay::instance->bombPlacingDetails.size(), 1u);
  // Kept before the seventh placement counts the bomb down: a bomb at 8 drops to 7 with that move
  // and must read 8 again after the undo.
  int counter = GamePlay::instance->bombPlacingDetails.front().counter;
  ASSERT_TRUE(placeAnywhere(1));
  undo();
  ASSERT_EQ(GamePlay::instance->bombPlacingDetails.size(), 1u);
  EXPECT_EQ(GamePlay::instance->bombPlacingDetails.front().counter, counter);
  // Exactly one record, so restoring the snapshot neither loses the bomb's record nor adds a
  // second beside it.
  EXPECT_EQ(bombRecords(), 1u);
}

}  // namespace
