// The board of a gameplay screen: the new game's document, and a saved document rebuilt
// onto the board when the screen starts.

#include <gtest/gtest.h>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "platform/xml.h"
#include "support/game_fixture.h"

using board::BlockManager;
using board::GamePlay;
using persistence::GameDataManager;
using platform::Image;
using platform::Object;

namespace {

// Builds board state through the shared document, opens a gameplay screen and reads back what the
// screen made of it. The resume tests call prepareResume() before open(), because the saved game
// is taken up while the screen starts. The checks then compare three views of the same game: the
// board text and cell images, the live GamePlay values, and the records in the document. A later
// reset or theme change is judged against that resumed board, which holds filled, empty and bombed
// cells at once.
class BoardTest : public testing_support::GameTest {
 protected:
  GameDataManager& data() { return *GameDataManager::instance; }

  // A saved game: score 340, 42 s left, three filled cells and a bomb on one of them.
  void prepareResume() {
    // The blank document goes through text and back, so the fixture is built on what the
    // stored-document reader accepts.
    std::string text = GameDataManager::NewDocument().text();
    auto doc = GameDataManager::ReadStoredDocument(text);
    // ASSERT_TRUE returns from the enclosing function, so this helper has to return void.
    ASSERT_TRUE(doc);
    data().game().document() = *doc;
    auto root = data().game().document().root();
    root.child("currentScore").setAttribute("score", "340");
    root.child("timerValue").setAttribute("time", "42");
    // Type -1 marks an empty cell. Every cell of the square board gets a record first; the three
    // calls below then name cells already recorded, and their types are the ones the resumed board
    // shows.
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) data().createBlockElement(r, c, -1);
    // Types count from 0 but the sprite names from 1: type 2 comes back as GAME-block3 and type 5
    // as GAME-block6.
    data().createBlockElement(0, 0, 2);
    data().createBlockElement(4, 5, 0);
    data().createBlockElement(8, 8, 5);
    // The arguments are row, column and counter, so this bomb sits on the type 0 cell at (4, 5)
    // with 5 moves left.
    data().createBombElement(4, 5, 5);
    data().PlayFromLastStatus = true;
    // Stored last, so that the text holds the score, time, cells and bomb set above.
    runtime().prefs().setString("GameData", data().DocumentText());
  }

  // Null when the board has no such cell, as well as when the cell has no block image.
  Image* cell(int r, int c) {
    auto* cellData = BlockManager::instance->FindCell(r, c);
    return cellData ? cellData->block.get() : nullptr;
  }
};

TEST_F(BoardTest, NewGameRecordsEveryExistingCellEmptyInRowMajorOrder) {
  struct Case { const char* mode; const char* screen; size_t cells; const char* firstRow; };
  // Both boards read as nine rows, with a space where a row has no cell: the hexagonal board's
  // first row is four spaces and five cells, and it has 61 cells where the square one has 81.
  for (const Case& c : {Case{"classic", "GamePlay", 81, "........."}, Case{"hexa", "GamePlay_hex", 61, "    ....."}}) {
    // A fresh document for each board, so the second pass does not start from the records of the
    // first.
    data().game().document() = GameDataManager::NewDocument();
    open(c.mode, c.screen);
    auto rows = board();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], c.firstRow) << c.mode;
    EXPECT_EQ(BlockManager::instance->BlockList.size(), c.cells);

    auto records = data().game().document().root().children("block");
    ASSERT_EQ(records.size(), c.cells) << c.mode;
    int lastKey = -1;
    for (auto& rec : records) {
      // Row and column become one number, so (0, 8) gives 8 and (1, 0) gives 9. Demanding a
      // strictly larger key each time rules out duplicates as well as wrong order.
      int key = rec.intAttribute("row", -1) * 9 + rec.intAttribute("col", -1);
      EXPECT_GT(key, lastKey) << "row-major order";
      lastKey = key;
      // The fallback of 99 makes a record without a type fail instead of passing as empty.
      EXPECT_EQ(rec.child("Type").intAttribute("t", 99), -1);
    }
    EXPECT_EQ(data().game().document().root().children().size(), c.cells + 7) << "seven header elements first";
    seconds(1.1f);  // the tray writes its first deal into the snapshot a second after it starts
    EXPECT_EQ(data().currentMoveData, data().DocumentText()) << "the first move snapshot of a new game";
  }
}

// Runs in timer mode because the saved 42 seconds count only there; the classic test below opens
// the same save and gets the screen's own time.
TEST_F(BoardTest, ResumeRebuildsCellsBombsScoreAndTimeInTimerMode) {
  prepareResume();
  open("timer", "GamePlay");
  auto rows = board();
  EXPECT_EQ(rows[0], "#........");
  EXPECT_EQ(rows[4], ".....*...");
  EXPECT_EQ(rows[8], "........#");
  EXPECT_EQ(cell(0, 0)->sprite(), "GAME-block3");
  EXPECT_EQ(cell(8, 8)->sprite(), "GAME-block6");
  EXPECT_EQ(cell(0, 1)->sprite(), GamePlay::instance->blockImage) << "a cell recorded empty shows the empty look";

  GamePlay& play = *GamePlay::instance;
  EXPECT_EQ(play.Score, 340);
  EXPECT_EQ(play.game().bar().setTo(), 42) << "the bar starts again from the saved time";
  ASSERT_EQ(play.bombPlacingDetails.size(), 1u);
  EXPECT_EQ(play.bombPlacingDetails[0].counter, 5);
  Object& bombCell = cell(4, 5)->object();
  EXPECT_TRUE(cell(4, 5)->enabled()) << "the bomb sits on the cell's block";
  // rfind with position 0 can match only at the start, so this is a prefix test: the bombed cell
  // keeps a piece's sprite under the bomb.
  EXPECT_EQ(cell(4, 5)->sprite().rfind("GAME-block", 0), 0u) << cell(4, 5)->sprite();
  ASSERT_NE(bombCell.find("bombSample(Clone)"), nullptr);
  EXPECT_EQ(bombCell.child(0)->name(), "bombSample(Clone)") << "placed first among the cell's children";
  ASSERT_NE(bombCell.find("txt-Bomb(Clone)"), nullptr);
  EXPECT_EQ(bombCell.find("txt-Bomb(Clone)")->getInChildren<platform::Text>()->text(), "5");

  EXPECT_EQ(runtime().prefs().getString("GameData", "x"), "") << "the stored copy is consumed";
  EXPECT_EQ(runtime().prefs().getInt("noRefreshboard", 0), 1);
  EXPECT_FALSE(data().PlayFromLastStatus);
}

TEST_F(BoardTest, ResumeOutsideTimerModeIgnoresTheTimeLeft) {
  prepareResume();
  open("classic", "GamePlay");
  EXPECT_EQ(GamePlay::instance->Score, 340);
  EXPECT_EQ(GamePlay::instance->TimerValue, 47) << "the screen's starting time, not the saved one";
}

TEST_F(BoardTest, ANewGameOnTheScreenClearsCellsAndEveryBombRecord) {
  prepareResume();
  // This gives the document two bomb records but the screen only one placed bomb. The reset must
  // therefore clear the records themselves, not just those that match a bomb on the board.
  data().createBombElement(3, 99, 4);  // a bomb whose cell does not exist on the screen
  open("bomb", "GamePlay");
  ASSERT_EQ(GamePlay::instance->bombPlacingDetails.size(), 1u);
  board::BlockTrayManager::instance->ResetGame();
  frames(1);
  for (auto& c : BlockManager::instance->BlockList) EXPECT_FALSE(c.isFilled);
  EXPECT_TRUE(data().game().document().root().children("bomb").empty());
  EXPECT_TRUE(GamePlay::instance->bombPlacingDetails.empty());
  // Both the bomb and its label are gone from the cell, while the cell's own image stays enabled
  // to show the empty look.
  EXPECT_EQ(cell(4, 5)->object().childCount(), 0u);
  EXPECT_TRUE(cell(4, 5)->enabled());
  EXPECT_EQ(cell(0, 0)->sprite(), GamePlay::instance->blockImage);
  EXPECT_EQ(cell(0, 0)->color(), BlockManager::instance->blockColor);
}

TEST_F(BoardTest, ThemeChangeRecoloursOnlyEmptyCells) {
  prepareResume();
  open("classic", "GamePlay");
  BlockManager& m = *BlockManager::instance;
  // The handler is called directly, and the colour index runs opposite to its flag: false picks
  // ThemeColors[1] and true picks ThemeColors[0].
  m.OnThemeChangedEvent(false);
  EXPECT_EQ(cell(0, 1)->color(), m.ThemeColors[1]);
  EXPECT_EQ(cell(0, 0)->color(), platform::Color::White()) << "filled cells keep their colour";
  m.OnThemeChangedEvent(true);
  EXPECT_EQ(cell(0, 1)->color(), m.ThemeColors[0]);
}

}  // namespace
