// Saving a game as it is played and resuming it after the program was closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "persistence/saved_game.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "shell/game_controller.h"
#include "support/game_fixture.h"

using board::BlockManager;
using board::GamePlay;
using persistence::GameDataManager;

namespace {

// Runs the whole game and counts requests for a new game through the static startNewGame hook. A
// resume that is taken leaves the count alone; a refused one raises it by one.
class SaveResumeTest : public testing_support::GameTest {
 protected:
  int newGamesAsked = 0;

  void SetUp() override {
    GameTest::SetUp();
    GameDataManager::startNewGame = [this] { ++newGamesAsked; };
  }
  // The hook captures this fixture, so it must not outlive the test.
  void TearDown() override { GameDataManager::startNewGame = nullptr; }

  platform::Preferences& prefs() { return runtime().prefs(); }
  // Joins the names of the open windows with single spaces, in the order windowStack gives them;
  // no windows gives an empty string.
  std::string stack() {
    std::string s;
    for (auto& n : hooks().windowStack()) s += (s.empty() ? "" : " ") + n;
    return s;
  }
  // ASSERT needs a function that returns void, and on failure it leaves only this helper: the
  // failure is recorded and the calling test runs on.
  void play(int moves) { ASSERT_TRUE(placeAnywhere(moves)); }
};

TEST_F(SaveResumeTest, AGameComesBackAfterTheProgramIsClosedAndStartedAgain) {
  open("classic", "GamePlay");
  play(3);
  // Each placement saved the game as it stands after it.
  std::string saved = prefs().getString("GameDataForClasses", "");
  ASSERT_FALSE(saved.empty());
  // Read from the stored text before the restart, so the resumed score is compared with what was
  // saved and not with the running game.
  int savedScore = GameDataManager::ReadStoredDocument(saved)->root().child("currentScore").intAttribute("score", 0);
  EXPECT_GT(savedScore, 0);
  EXPECT_EQ(prefs().getString("GameModeForClasses", ""), "classic");
  EXPECT_EQ(prefs().getString("Key_Date", ""), "classic");

  launch();
  // Set again after launch, so that the count below rests on this test's own hook.
  GameDataManager::startNewGame = [this] { ++newGamesAsked; };
  resume("classes");
  EXPECT_EQ(stack(), "GamePlay");
  ASSERT_NE(GamePlay::instance, nullptr);
  EXPECT_EQ(GamePlay::instance->Score, savedScore);
  // Counts the filled cells, each adding 1. The test asks only for more than none; exact boards
  // are compared in the next test.
  int filled = 0;
  for (auto& c : BlockManager::instance->BlockList) filled += c.isFilled;
  EXPECT_GT(filled, 0);
  EXPECT_TRUE(GameDataManager::instance->ActivingLastSession);
  EXPECT_EQ(newGamesAsked, 0);
  // The fallback "x" tells a missing key from an empty one: the key must still exist and hold an
  // empty text.
  EXPECT_EQ(prefs().getString("GameData", "x"), "") << "the generic copy is consumed by the rebuild";
}

// However the player leaves, picking the mode again shows the game as it stood when the
// last move had finished: board, score, tray, bombs and the time bar.
TEST_F(SaveResumeTest, AResumedGameIsTheLastFinishedMoveHoweverThePlayerLeft) {
  // A mode goes by two names here: open takes name and resume takes token, and for classic these
  // differ ("classic" and "classes").
  struct Mode {
    const char* name;
    const char* screen;
    const char* token;
  } modes[] = {{"classic", "GamePlay", "classes"}, {"bomb", "GamePlay", "bomb"}, {"timer", "GamePlay", "timer"},
               {"hexa", "GamePlay_hex", "hexa"}};
  enum class Leave { quit, settingsHome, focusLostThenKilled, killed };
  const std::pair<Leave, const char*> leaves[] = {{Leave::quit, "quit"},
                                                  {Leave::settingsHome, "the settings panel's home"},
                                                  {Leave::focusLostThenKilled, "focus lost, then killed"},
                                                  {Leave::killed, "killed after the move"}};
  // Each of the four modes is left in each of the four ways, and every pass begins with its own
  // launch, so sixteen games are played.
  for (const Mode& m : modes)
    for (auto [leave, how] : leaves) {
      SCOPED_TRACE(std::string(m.name) + ", " + how);
      launch();
      open(m.name, m.screen);
      seconds(1);
      play(6);
      const auto rows = board();
      const auto tray = pieces();
      // Board, tray and state are taken by value before leaving, because the game they come from
      // is gone after the relaunch.
      const board::model::Snapshot state = GamePlay::instance->game().state();
      const int64_t leftUs = state.bar.leftUs();
      switch (leave) {
        case Leave::quit: launch(); break;
        case Leave::settingsHome:
          // The frames between the taps give the panel time to open before its home button is
          // tapped, and the game time to leave before the relaunch.
          run("tap btn_setting\nframes 60\ntap SettingPanel/btn_rateOrHome\nframes 30\n");
          launch();
          break;
        case Leave::focusLostThenKilled:
          run("focus-lost\n");
          launchAfterKill();
          break;
        case Leave::killed: launchAfterKill(); break;
      }
      GameDataManager::startNewGame = [this] { ++newGamesAsked; };
      resume(m.token);
      ASSERT_NE(GamePlay::instance, nullptr);
      // Lets the resumed screen settle before the comparison. In timer mode this also costs bar
      // time, which the bounds below allow for.
      seconds(0.5f);
      EXPECT_EQ(board(), rows);
      EXPECT_EQ(pieces(), tray);
      const board::model::Game& resumed = GamePlay::instance->game();
      EXPECT_EQ(resumed.score(), state.score);
      EXPECT_EQ(resumed.grid(), state.grid) << "bombs and their counters too";
      // Matching the picture is not enough; the resumed game must also still count as replayable.
      EXPECT_TRUE(resumed.replayable()) << "the game goes on with its own stream";
      if (std::string(m.name) == "timer") {
        EXPECT_FALSE(resumed.over()) << "a game alive when saved resumes alive";
        // The bar as the last move left it, less the half second since the resume.
        EXPECT_GE(resumed.bar().leftUs(), leftUs - 600'000);
        // The bar may differ by 600,000 microseconds either way, 0.1 s more than the half second
        // waited. With 50,000,000 left at the save, 49,400,000 to 50,600,000 passes.
        EXPECT_LE(resumed.bar().leftUs(), state.bar.leftUs() + 600'000);
      }
    }
}

// A game that ended is not saved to come back to, even when the program is killed while
// its game-over banner shows.
TEST_F(SaveResumeTest, AnEndedGameDoesNotComeBack) {
  open("classic", "GamePlay");
  seconds(1);
  // Places one piece at a time until placeAnywhere reports failure; the loop body is empty because
  // the call does the work.
  while (placeAnywhere(1)) {
  }
  ASSERT_TRUE(GamePlay::instance->IsGameOvers);
  // The per-mode copy is already empty before the kill, so the later refusal does not depend on
  // how the program ended.
  EXPECT_EQ(prefs().getString("GameDataForClasses", ""), "");
  launchAfterKill();
  GameDataManager::startNewGame = [this] { ++newGamesAsked; };
  resume("classes");
  EXPECT_EQ(newGamesAsked, 1);
  EXPECT_FALSE(GameDataManager::instance->ActivingLastSession);
}

// A saved board with a full line (an older version could store one) clears it as the
// screen opens, with its points, so that the next move's bonus counts only its own lines.
TEST_F(SaveResumeTest, FullLinesOfAResumedBoardClearAtOnce) {
  persistence::SavedGame saved = persistence::SavedGame::New();
  // The second number is the running score: 500 plus 100 for the row gives the 600 expected below.
  saved.setScores(900, 500);
  saved.setMode(shell::GameMode::classic);
  // Fills row 4 across all nine columns. The lone cell at (0, 0) completes no line and must
  // survive the clearing.
  for (int c = 0; c < 9; ++c) saved.setCell(4, c, 2);
  saved.setCell(0, 0, 1);
  prefs().setString("GameDataForClasses", saved.text());
  resume("classes");
  ASSERT_NE(GamePlay::instance, nullptr);
  seconds(0.5f);
  EXPECT_EQ(board()[4], ".........");
  EXPECT_EQ(board()[0], "#........");
  EXPECT_EQ(GamePlay::instance->Score, 600) << "the row's 100 points, once";
}

TEST_F(SaveResumeTest, LosingFocusWritesTheGenericCopyOnly) {
  open("plus", "GamePlay");
  play(1);
  // The move has already written saves, so both keys are deleted first; whatever is found
  // afterwards was written by losing focus.
  prefs().deleteKey("GameData");
  prefs().deleteKey("GameDataForPlus");
  run("focus-lost\n");
  EXPECT_FALSE(prefs().getString("GameData", "").empty());
  EXPECT_EQ(prefs().getString("GameDataForPlus", ""), "");
}

TEST_F(SaveResumeTest, RefusedResumesStartANewGameSayWhyAndKeepTheRest) {
  struct Case { const char* what; std::string stored; const char* why; };
  std::string noScore = GameDataManager::NewDocument().text();
  // The score stays at 0 while one cell is set, which shows that blocks on the board do not make
  // up for a missing score.
  persistence::SavedGame filledNoScore = persistence::SavedGame::New();
  filledNoScore.setCell(4, 4, 1);
  // Builds a classic save with score 120 and the given number of cells. Cell i goes to (i % 9, i /
  // 9 % 9), so i = 10 lands on (1, 1), and up to 81 cells no place repeats.
  auto scored = [](int cells) {
    persistence::SavedGame game = persistence::SavedGame::New();
    game.setScores(500, 120);
    game.setMode(shell::GameMode::classic);
    for (int i = 0; i < cells; ++i) game.appendCell(i % 9, (i / 9) % 9, 1);
    return game.text();
  };
  std::string duplicate = scored(2);
  // Cell 0 of the generated save is already at (0, 0), so this record, added just before the
  // closing tag, is the second for that cell.
  duplicate.insert(duplicate.rfind("</resources>"), "<block row=\"0\" col=\"0\"><Type t=\"3\"/></block>");
  // A real document repeated until it is 36 MB, as an edited store could hold.
  std::string huge = scored(81);
  // Cuts out the run of 81 records, which the loop then inserts before the closing tag until the
  // text reaches 36 << 20, or 37,748,736 bytes. The cells repeat too, but the log line expected is
  // the one about the number of records.
  const std::string records = huge.substr(huge.find("<block"), huge.rfind("</resources>") - huge.find("<block"));
  while (huge.size() < 36u << 20) huge.insert(huge.rfind("</resources>"), records);
  const Case cases[] = {
      {"nothing stored", "", "no saved game under GameDataForClasses"},
      {"score 0", noScore, "has score 0 and 0 cell record(s)"},
      {"score 0 on a board with blocks", filledNoScore.text(), "has score 0 and 1 cell record(s)"},
      {"not a saved game", "<resources><currentScore score=\"50\"/><block", "not a well-formed document"},
      {"wrong root", "<other><currentScore score=\"50\"/><block row=\"0\" col=\"0\"/></other>", "root element"},
      {"two records of one cell", duplicate, "two block records for the cell row \"0\" col \"0\""},
      {"36 MB of records", huge, "more than the 65536 a game can take"},
  };
  std::vector<std::string> lines;
  // Collects messages of every level, since the reason for a refusal need not be logged as an
  // error. The lambda captures nothing because the observer is a plain function; the list reaches
  // it through the context pointer.
  platform::log::setObserver(
      [](std::string_view, std::string_view message, void* out) {
        static_cast<std::vector<std::string>*>(out)->emplace_back(message);
      },
      &lines);
  // The coins and the plus save stand for data that a refused classic copy must leave alone; both
  // are checked after each case.
  prefs().setInt("MyCoins", 750);
  prefs().setString("GameDataForPlus", scored(3));
  seconds(0.3f);  // the start-up's own resume check is behind us
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newGamesAsked = 0;
    lines.clear();
    prefs().setString("GameDataForClasses", c.stored);
    resume("classes");
    EXPECT_EQ(newGamesAsked, 1);
    EXPECT_FALSE(GameDataManager::instance->ActivingLastSession);
    EXPECT_EQ(prefs().getString("Key_Date", ""), "Null");
    // Seven children are the header alone, so nothing of the refused text has reached the
    // manager's document.
    EXPECT_EQ(GameDataManager::instance->game().document().root().children().size(), 7u);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(c.why) != std::string::npos; }))
        << "no log line says " << c.why;
    // The refusal costs the refused copy only.
    EXPECT_EQ(prefs().getInt("MyCoins", 0), 750);
    EXPECT_EQ(prefs().getString("GameDataForPlus", ""), scored(3));
  }
  // The observer points at a local list, so it must be removed before the test returns.
  platform::log::setObserver(nullptr, nullptr);
}

// A per-mode copy is only ever the game of its own mode: one whose document names another
// mode is refused rather than opening another board.
TEST_F(SaveResumeTest, ACopyResumesOnlyUnderTheModeItIsStoredFor) {
  // The modeId is a plain number rather than a GameMode, so that a row can also hold 5, which
  // names no mode.
  struct Case { int modeId; const char* token; const char* suffix; bool resumed; shell::GameMode mode; };
  const Case cases[] = {
      {3, "hexa", "Hexa", true, shell::GameMode::hexa},
      {1, "plus", "Plus", true, shell::GameMode::plus},
      {3, "classes", "Classes", false, shell::GameMode::classic},  // a classic copy saying hexa
      {5, "classes", "Classes", false, shell::GameMode::classic},  // a mode that does not exist
      {0, "hexa", "Hexa", false, shell::GameMode::hexa},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.token) + " " + std::to_string(c.modeId));
    newGamesAsked = 0;
    auto doc = GameDataManager::NewDocument();
    // A score above 0 and one cell keep the copy from being refused for being empty, which leaves
    // the mode as the only thing that differs between the rows.
    doc.root().child("currentScore").setAttribute("score", "120");
    doc.root().child("currentMode").setAttribute("modeId", std::to_string(c.modeId));
    auto cell = doc.root().appendChild("block");
    cell.setAttribute("row", "4");
    cell.setAttribute("col", "4");
    cell.appendChild("Type").setAttribute("t", "1");
    prefs().setString(std::string("GameDataFor") + c.suffix, doc.text());
    resume(c.token);
    EXPECT_EQ(GameDataManager::instance->ActivingLastSession, c.resumed);
    EXPECT_EQ(newGamesAsked, c.resumed ? 0 : 1);
    if (c.resumed) {
      EXPECT_EQ(shell::CurrentGameMode(), c.mode);
      EXPECT_EQ(stack(), "GamePlay") << "a hexagonal resume goes by the name GamePlay too";
      // The one stored cell, row 4 and column 4, is on the resumed board in both the square and
      // the hexagonal mode.
      EXPECT_EQ(board()[4][4], '#');
    }
  }
}

TEST_F(SaveResumeTest, ResetGameDataKeepsOnlyTheHeader) {
  open("classic", "GamePlay");
  play(1);
  GameDataManager::instance->ResetGameData();
  EXPECT_EQ(GameDataManager::instance->game().document().root().children().size(), 7u);
  // Here the keys are removed altogether, unlike after a resume, where GameData stays as an empty
  // text.
  EXPECT_FALSE(prefs().hasKey("GameData"));
  EXPECT_FALSE(prefs().hasKey("lastMoveData"));
  EXPECT_EQ(prefs().getString("Key_Date", ""), "Null");
  EXPECT_FALSE(prefs().getString("GameDataForClasses", "").empty()) << "per-mode copies stay";
}

}  // namespace
