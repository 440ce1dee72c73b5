// Saving a game as it is played and resuming it after the program was closed.

#include <gtest/gtest.h>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "persistence/saved_game.h"
#include "platform/preferences.h"
#include "shell/game_controller.h"
#include "support/game_fixture.h"

using board::BlockManager;
using board::GamePlay;
using persistence::GameDataManager;

namespace {

class SaveResumeTest : public testing_support::GameTest {
 protected:
  int newGamesAsked = 0;

  void SetUp() override {
    GameTest::SetUp();
    GameDataManager::startNewGame = [this] { ++newGamesAsked; };
  }
  void TearDown() override { GameDataManager::startNewGame = nullptr; }

  platform::Preferences& prefs() { return runtime().prefs(); }
  std::string stack() {
    std::string s;
    for (auto& n : hooks().windowStack()) s += (s.empty() ? "" : " ") + n;
    return s;
  }
  void play(int moves) { ASSERT_TRUE(placeAnywhere(moves)); }
};

TEST_F(SaveResumeTest, AGameComesBackAfterTheProgramIsClosedAndStartedAgain) {
  open("classic", "GamePlay");
  play(3);
  // Each placement saved the game as it stands after it.
  std::string saved = prefs().getString("GameDataForClasses", "");
  ASSERT_FALSE(saved.empty());
  int savedScore = GameDataManager::ReadStoredDocument(saved)->root().child("currentScore").intAttribute("score", 0);
  EXPECT_GT(savedScore, 0);
  EXPECT_EQ(prefs().getString("GameModeForClasses", ""), "classic");
  EXPECT_EQ(prefs().getString("Key_Date", ""), "classic");

  launch();
  GameDataManager::startNewGame = [this] { ++newGamesAsked; };
  resume("classes");
  EXPECT_EQ(stack(), "GamePlay");
  ASSERT_NE(GamePlay::instance, nullptr);
  EXPECT_EQ(GamePlay::instance->Score, savedScore);
  int filled = 0;
  for (auto& c : BlockManager::instance->BlockList) filled += c.isFilled;
  EXPECT_GT(filled, 0);
  EXPECT_TRUE(GameDataManager::instance->ActivingLastSession);
  EXPECT_EQ(newGamesAsked, 0);
  EXPECT_EQ(prefs().getString("GameData", "x"), "") << "the generic copy is consumed by the rebuild";
}

// However the player leaves, picking the mode again shows the game as it stood when the
// last move had finished: board, score, tray, bombs and the time bar.
TEST_F(SaveResumeTest, AResumedGameIsTheLastFinishedMoveHoweverThePlayerLeft) {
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
  for (const Mode& m : modes)
    for (auto [leave, how] : leaves) {
      SCOPED_TRACE(std::string(m.name) + ", " + how);
      launch();
      open(m.name, m.screen);
      seconds(1);
      play(6);
      const auto rows = board();
      const auto tray = pieces();
      const board::model::Snapshot state = GamePlay::instance->game().state();
      const int64_t leftUs = state.bar.leftUs();
      switch (leave) {
        case Leave::quit: launch(); break;
        case Leave::settingsHome:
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
      seconds(0.5f);
      EXPECT_EQ(board(), rows);
      EXPECT_EQ(pieces(), tray);
      const board::model::Game& resumed = GamePlay::instance->game();
      EXPECT_EQ(resumed.score(), state.score);
      EXPECT_EQ(resumed.grid(), state.grid) << "bombs and their counters too";
      EXPECT_TRUE(resumed.replayable()) << "the game goes on with its own stream";
      if (std::string(m.name) == "timer") {
        EXPECT_FALSE(resumed.over()) << "a game alive when saved resumes alive";
        // The bar as the last move left it, less the half second since the resume.
        EXPECT_GE(resumed.bar().leftUs(), leftUs - 600'000);
        EXPECT_LE(resumed.bar().leftUs(), state.bar.leftUs() + 600'000);
      }
    }
}

// A game that ended is not saved to come back to, even when the program is killed while
// its game-over banner shows.
TEST_F(SaveResumeTest, AnEndedGameDoesNotComeBack) {
  open("classic", "GamePlay");
  seconds(1);
  while (placeAnywhere(1)) {
  }
  ASSERT_TRUE(GamePlay::instance->IsGameOvers);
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
  saved.setScores(900, 500);
  saved.setMode(shell::GameMode::classic);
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
  prefs().deleteKey("GameData");
  prefs().deleteKey("GameDataForPlus");
  run("focus-lost\n");
  EXPECT_FALSE(prefs().getString("GameData", "").empty());
  EXPECT_EQ(prefs().getString("GameDataForPlus", ""), "");
}

TEST_F(SaveResumeTest, RefusedResumesStartANewGame) {
  struct Case { const char* what; const char* stored; };
  std::string noScore = GameDataManager::NewDocument().text();
  persistence::SavedGame filledNoScore = persistence::SavedGame::New();
  filledNoScore.setCell(4, 4, 1);
  const std::string zeroScoreAlone = filledNoScore.text();
  const Case cases[] = {
      {"nothing stored", ""},
      {"score 0", noScore.c_str()},
      {"score 0 on a board with blocks", zeroScoreAlone.c_str()},
      {"not a saved game", "<resources><currentScore score=\"50\"/><block"},
      {"wrong root", "<other><currentScore score=\"50\"/><block row=\"0\" col=\"0\"/></other>"},
  };
  for (const Case& c : cases) {
    newGamesAsked = 0;
    prefs().setString("GameDataForClasses", c.stored);
    resume("classes");
    EXPECT_EQ(newGamesAsked, 1) << c.what;
    EXPECT_FALSE(GameDataManager::instance->ActivingLastSession) << c.what;
    EXPECT_EQ(prefs().getString("Key_Date", ""), "Null") << c.what;
    EXPECT_EQ(GameDataManager::instance->GameDoc.root().children().size(), 7u) << c.what;
  }
}

TEST_F(SaveResumeTest, ModeOfTheDocumentDecidesTheScreen) {
  struct Case { int modeId; const char* token; shell::GameMode mode; };
  for (const Case& c : {Case{3, "hexa", shell::GameMode::hexa}, Case{5, "classes", shell::GameMode::timer}}) {
    auto doc = GameDataManager::NewDocument();
    doc.root().child("currentScore").setAttribute("score", "120");
    doc.root().child("currentMode").setAttribute("modeId", std::to_string(c.modeId));
    auto cell = doc.root().appendChild("block");
    cell.setAttribute("row", "4");
    cell.setAttribute("col", "4");
    cell.appendChild("Type").setAttribute("t", "1");
    std::string suffix = c.mode == shell::GameMode::hexa ? "Hexa" : "Classes";
    prefs().setString("GameDataFor" + suffix, doc.text());
    resume(c.token);
    EXPECT_EQ(shell::CurrentGameMode(), c.mode);
    EXPECT_EQ(stack(), "GamePlay") << "a hexagonal resume goes by the name GamePlay too";
    EXPECT_EQ(board()[4][4], '#');
  }
}

TEST_F(SaveResumeTest, ResetGameDataKeepsOnlyTheHeader) {
  open("classic", "GamePlay");
  play(1);
  GameDataManager::instance->ResetGameData();
  EXPECT_EQ(GameDataManager::instance->GameDoc.root().children().size(), 7u);
  EXPECT_FALSE(prefs().hasKey("GameData"));
  EXPECT_FALSE(prefs().hasKey("lastMoveData"));
  EXPECT_EQ(prefs().getString("Key_Date", ""), "Null");
  EXPECT_FALSE(prefs().getString("GameDataForClasses", "").empty()) << "per-mode copies stay";
}

}  // namespace
