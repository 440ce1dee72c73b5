// The saved game's typed operations: the stored text they make, the state they read back,
// and what they make of texts that are not what the game writes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/saved_game.h"
#include "platform/log.h"
#include "shell/game_mode.h"

using persistence::SavedBomb;
using persistence::SavedCell;
using persistence::SavedGame;
using persistence::SavedGameState;

namespace {

// A bomb-mode game in progress as the game stored it before the saved game had its own
// class (the manager's record operations and the board's header writes): every header
// value set, cells first written in a scattered order and updated in place, two bombs.
const std::string kStoredGame =
    "<resources>\n"
    "\t<totalScore score=\"320\" />\n"
    "\t<currentScore score=\"150\" />\n"
    "\t<timerValue time=\"38\" />\n"
    "\t<currentMode modeId=\"2\" />\n"
    "\t<suggestedObject1 objectName=\"block_square2(Clone)\" />\n"
    "\t<suggestedObject2 objectName=\"\" />\n"
    "\t<suggestedObject3 objectName=\"block_line3h(Clone)\" />\n"
    "\t<block row=\"4\" col=\"4\">\n\t\t<Type t=\"3\" />\n\t</block>\n"
    "\t<block row=\"0\" col=\"8\">\n\t\t<Type t=\"5\" />\n\t</block>\n"
    "\t<bomb row=\"2\" col=\"7\" number=\"5\" />\n"
    "\t<block row=\"8\" col=\"0\">\n\t\t<Type t=\"-1\" />\n\t</block>\n"
    "\t<block row=\"2\" col=\"7\">\n\t\t<Type t=\"0\" />\n\t</block>\n"
    "\t<bomb row=\"0\" col=\"8\" number=\"3\" />\n"
    "</resources>\n";

// The same game written through the typed operations, in the order the game wrote it.
SavedGame WriteStoredGame() {
  SavedGame game = SavedGame::New();
  game.setCell(4, 4, 2);
  game.setCell(0, 8, 5);
  game.setBomb(2, 7, 6);
  game.setCell(8, 0, -1);
  game.setCell(2, 7, 0);
  game.setBomb(0, 8, 3);
  game.setCell(4, 4, 3);  // updates the first record
  game.setBomb(2, 7, 5);  // updates the first bomb
  game.setScores(320, 150);
  game.setTime(38);
  game.setMode(shell::GameMode::bomb);
  game.setTray(0, "block_square2(Clone)");
  game.setTray(1, "");
  game.setTray(2, "block_line3h(Clone)");
  return game;
}

SavedGameState StoredGameState() {
  SavedGameState s;
  s.best = 320;
  s.currentScore = 150;
  s.hasTimerValue = true;
  s.timeLeft = 38;
  s.mode = shell::GameMode::bomb;
  s.tray = {"block_square2(Clone)", "", "block_line3h(Clone)"};
  s.cells = {{4, 4, 3}, {0, 8, 5}, {8, 0, -1}, {2, 7, 0}};
  s.bombs = {{2, 7, 5, std::nullopt}, {0, 8, 3, std::nullopt}};
  return s;
}

class SavedGameTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::log::setObserver(&SavedGameTest::observe, this); }
  void TearDown() override { platform::log::setObserver(nullptr, nullptr); }
  std::vector<std::string> errors;

 private:
  static void observe(std::string_view level, std::string_view message, void* self) {
    if (level == "error") static_cast<SavedGameTest*>(self)->errors.emplace_back(message);
  }
};

TEST_F(SavedGameTest, WritesTheStoredTextOfTheGameByteForByte) {
  const SavedGame game = WriteStoredGame();
  EXPECT_EQ(game.text(), kStoredGame);
  EXPECT_EQ(game.state(), StoredGameState());

  std::optional<SavedGame> stored = SavedGame::Parse(kStoredGame);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text(), kStoredGame);
  EXPECT_EQ(stored->state(), StoredGameState());
  EXPECT_EQ(stored->document().declarationAttribute("encoding"), "UTF-16");
  EXPECT_TRUE(errors.empty());

  // Bombs go one cell at a time or all at once; cells all at once; the header stays.
  stored->removeBomb(2, 7);
  EXPECT_EQ(stored->state().bombs, (std::vector<SavedBomb>{{0, 8, 3, std::nullopt}}));
  stored->removeAllBombs();
  stored->removeAllCells();
  SavedGameState header = StoredGameState();
  header.cells.clear();
  header.bombs.clear();
  EXPECT_EQ(stored->state(), header);
}

TEST_F(SavedGameTest, ANewGameReadsAsNoBestNoTimeAndAnEmptyBoard) {
  SavedGameState fresh = SavedGame::New().state();
  EXPECT_EQ(fresh.best, std::nullopt);  // totalScore is "" until the first save
  EXPECT_EQ(fresh.currentScore, 0);
  EXPECT_TRUE(fresh.hasTimerValue);
  EXPECT_EQ(fresh.timeLeft, std::nullopt);
  EXPECT_EQ(fresh.mode, shell::GameMode::timer);  // no modeId reads as timer
  EXPECT_EQ(fresh.tray, (std::array<std::string, 3>{"", "", ""}));
  EXPECT_TRUE(fresh.cells.empty());
  EXPECT_TRUE(fresh.bombs.empty());

  // Every play mode reads back as written, through the modeId numbers of stored games.
  for (shell::GameMode mode : shell::kPlayModes) {
    SavedGame game = SavedGame::New();
    game.setMode(mode);
    EXPECT_EQ(game.state().mode, mode) << shell::GameModeName(mode);
    EXPECT_EQ(SavedGame::Parse(game.text())->state().mode, mode) << shell::GameModeName(mode);
  }
  EXPECT_TRUE(errors.empty());
}

// A state written the slow way, element by element through the setters.
SavedGame WrittenBySetters(const SavedGameState& s) {
  SavedGame game = SavedGame::New();
  if (s.best) game.setBest(*s.best);
  game.setCurrentScore(s.currentScore);
  if (s.timeLeft) game.setTime(*s.timeLeft);
  game.setMode(s.mode);
  for (int slot = 0; slot < 3; ++slot) game.setTray(slot, s.tray[size_t(slot)]);
  for (const SavedCell& c : s.cells) game.appendCell(c.row, c.col, c.colour);
  for (const SavedBomb& b : s.bombs) game.setBomb(b.row, b.col, b.counter);
  return game;
}

TEST_F(SavedGameTest, AGameWrittenInOnePassIsTheTextTheSettersWrite) {
  SavedGameState fullBoard;
  fullBoard.best = 12345;
  fullBoard.currentScore = 9870;
  fullBoard.hasTimerValue = true;
  fullBoard.timeLeft = 0;
  fullBoard.mode = shell::GameMode::hexa;
  fullBoard.tray = {"block_line5v(Clone)", "block_square3(Clone)", ""};
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) fullBoard.cells.push_back({r, c, (r * 9 + c) % 7 - 1});
  fullBoard.bombs = {{0, 0, 9, std::nullopt}, {8, 8, 1, std::nullopt}};
  SavedGameState fresh;  // no best, no time: both written as ""
  fresh.hasTimerValue = true;
  fresh.mode = shell::GameMode::classic;
  SavedGameState escaped = StoredGameState();  // a name pugixml escapes
  escaped.tray[1] = "a&b<\"c'>\td";

  for (const SavedGameState& state : {StoredGameState(), fullBoard, fresh, escaped}) {
    const std::string expected = WrittenBySetters(state).text();
    EXPECT_EQ(SavedGame::TextOf(state), expected);
    SavedGame game = SavedGame::Of(state);
    EXPECT_EQ(game.text(), expected);
    EXPECT_EQ(game.state(), state);
    EXPECT_EQ(SavedGame::Parse(expected)->text(), expected);
    // Its kept text follows every change: none for a header value it already has.
    game.setCurrentScore(state.currentScore);
    EXPECT_EQ(game.text(), expected);
    game.setCurrentScore(state.currentScore + 1);
    EXPECT_EQ(game.text(), WrittenBySetters([&] { auto s = state; ++s.currentScore; return s; }()).text());
    SavedGame changedThroughTheTree = SavedGame::Of(state);
    changedThroughTheTree.document().root().appendChild("block").setAttribute("row", "3");
    EXPECT_NE(changedThroughTheTree.text(), expected);
    SavedGame cellChanged = SavedGame::Of(state);
    cellChanged.setCell(8, 8, 4);
    EXPECT_EQ(cellChanged.state().cells.back(), (SavedCell{8, 8, 4}));
    EXPECT_NE(cellChanged.text(), expected);
  }
  // A bomb counter kept as its stored text goes out as that text.
  SavedGameState rawCounter = StoredGameState();
  rawCounter.bombs[0] = {2, 7, 0, "x&y"};
  EXPECT_NE(SavedGame::TextOf(rawCounter).find("number=\"x&amp;y\""), std::string::npos);
  EXPECT_EQ(SavedGame::Of(rawCounter).state(), rawCounter);
}

TEST_F(SavedGameTest, TextsTheGameDidNotWriteReadAsTheSafeFallbackWithALogLine) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
    std::vector<SavedCell> cells;
    std::vector<SavedBomb> bombs;
    size_t errorLines = 1;
  };
  const Case cases[] = {
      {"not a document", "not a document", false, {}, {}},
      {"cut off", kStoredGame.substr(0, 200), false, {}, {}},
      {"wrong root", "<resource><block row=\"0\" col=\"0\"><Type t=\"1\"/></block></resource>", false, {}, {}},
      {"Type missing", "<resources><block row=\"1\" col=\"2\"/></resources>", true, {{1, 2, -1}}, {}},
      {"Type not a number", "<resources><block row=\"1\" col=\"2\"><Type t=\"red\"/></block></resources>", true,
       {{1, 2, -1}}, {}},
      {"counter x", "<resources><bomb row=\"3\" col=\"3\" number=\"x\"/></resources>", true, {}, {{3, 3, 0, "x"}}},
      {"row 07 is no cell", "<resources><block row=\"07\" col=\"1\"><Type t=\"2\"/></block></resources>", true, {}, {}},
      {"second record of a cell",
       "<resources><block row=\"5\" col=\"5\"><Type t=\"1\"/></block>"
       "<block row=\"5\" col=\"5\"><Type t=\"4\"/></block></resources>",
       false, {}, {}},
      {"second bomb of a cell",
       "<resources><bomb row=\"2\" col=\"4\" number=\"3\"/><bomb row=\"2\" col=\"4\" number=\"9\"/></resources>",
       false, {}, {}},
      {"longer than a game can be",
       "<resources>" + std::string(SavedGame::kMaxTextBytes, ' ') + "<block row=\"0\" col=\"0\"><Type t=\"1\"/></block></resources>",
       false, {}, {}},
      {"just within the length",
       "<resources>" + std::string(SavedGame::kMaxTextBytes - 100, ' ') + "<block row=\"0\" col=\"0\"><Type t=\"1\"/></block></resources>",
       true, {{0, 0, 1}}, {}, 0},
  };
  for (const Case& c : cases) {
    errors.clear();
    std::optional<SavedGame> game = SavedGame::Parse(c.text);
    ASSERT_EQ(game.has_value(), c.accepted) << c.what;
    if (game) {
      SavedGameState s = game->state();
      EXPECT_EQ(s.cells, c.cells) << c.what;
      EXPECT_EQ(s.bombs, c.bombs) << c.what;
      // No header: the readers' defaults, and the header is not made up by writing.
      EXPECT_EQ(s.currentScore, 0) << c.what;
      EXPECT_FALSE(s.hasTimerValue) << c.what;
      game->setScores(10, 20);
      EXPECT_EQ(game->text().find("Score"), std::string::npos) << c.what;
    }
    EXPECT_EQ(errors.size(), c.errorLines) << c.what;
  }

  // A game without a document (before the manager's first enable) takes no records.
  errors.clear();
  SavedGame empty;
  empty.setCell(0, 0, 1);
  empty.setBomb(0, 0, 4);
  empty.setTray(3, "block_square2(Clone)");  // no such slot in any document
  EXPECT_EQ(empty.text(), "");
  EXPECT_TRUE(empty.state().cells.empty());
  EXPECT_EQ(errors.size(), 3u);
}

}  // namespace
