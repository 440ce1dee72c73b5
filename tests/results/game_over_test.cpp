// The game-over window through the headless game: a game ends, the window counts the score
// up, marks a new best, discards the mode's saved game, and its buttons lead to a new game
// on the same screen or back to the main menu.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/automation/canvas_rect.h"
#include "board/block_manager.h"
#include "board/game_play.h"
#include "persistence/pref_keys.h"
#include "platform/layout.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "results/game_over.h"
#include "results/new_best_animation.h"
#include "support/game_fixture.h"

using board::GamePlay;
using platform::Object;
using results::GameOver;

namespace {

// Puts one space between names and none at the ends, so a whole window stack can be compared with
// a literal such as "GamePlay GameOver"; an empty stack gives an empty string.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& n : v) s += (s.empty() ? "" : " ") + n;
  return s;
}

// Each test ends a game through endGame and then looks at the result from outside: the window
// stack, the printed texts, the stored preferences and the analytics log.
class GameOverTest : public testing_support::GameTest {
 protected:
  // The hooks are static and outlive a test, while the ones set below capture a test's local
  // variables by reference. They must be dropped before those locals could be used again.
  void TearDown() override { GameOver::hooks = {}; }

  // Opens a game of `mode`, gives it `score` against a stored best of `previousBest`
  // (a higher score has already raised the best, as scoring does) and ends it.
  void endGame(const std::string& mode, int score, int previousBest, const std::string& screen = "GamePlay",
               float after = 3.5f) {
    runtime().prefs().setInt(std::string(persistence::keys::bestscore.name) + mode, previousBest);
    open(mode, screen);
    seconds(1.0f);
    GamePlay& play = *GamePlay::instance;
    play.Score = score;
    // A beaten and an equalled best look the same from here on: a score of 120 gives BestScore 120
    // whether the stored best was 100 or 120. With 500 stored, BestScore stays 500.
    play.BestScore = std::max(score, previousBest);
    // The routine advances only as frames run, so the wait after it decides how far the game-over
    // sequence has come. The default is long enough for the final score to show; tests that watch
    // something on the way pass a shorter time.
    play.StartRoutine(play.LoadGameOver("No Space to fit any block!"));
    seconds(after);
  }
  std::string stack() { return Joined(hooks().windowStack()); }
  std::string text(const char* path) { return run(std::string("print text ") + path + "\n"); }
  // The fallback tells a deleted key from one that holds an empty string.
  std::string pref(const std::string& key) { return runtime().prefs().getString(key, "<none>"); }
  // Reads the log afresh on every call; if it cannot be opened the result is an empty string, and
  // a search in it finds nothing.
  std::string analytics() {
    std::ifstream in(dir.path() + "/data/analytics.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Five modes, each with its own level label, save suffix and title. As no two cases share a label,
// a log line from an earlier case cannot satisfy a later one.
TEST_F(GameOverTest, AFinishedGameOpensTheWindowReportsTheLevelAndDiscardsOnlyThatModesSave) {
  struct Case {
    const char* mode;
    const char* screen;
    const char* level;
    const char* suffix;
    const char* title;
  };
  const Case cases[] = {
      {"classic", "GamePlay", "Level1", "Classes", "Classic"},
      {"plus", "GamePlay", "Level2", "Plus", "Plus"},
      {"bomb", "GamePlay", "Level3", "Bomb", "Bomb"},
      {"timer", "GamePlay", "Level4", "Timer", "Survival"},
      {"hexa", "GamePlay_hex", "Level5", "Hexa", "Hexa"},
  };
  const char* suffixes[] = {"Classes", "Plus", "Bomb", "Hexa", "Timer"};
  for (const Case& c : cases) {
    launch();
    auto& prefs = runtime().prefs();
    // Fills all fifteen save keys, three for each of the five suffixes. After the game ends, the
    // three of the finished mode must be gone and the other twelve untouched.
    for (const char* s : suffixes)
      for (const char* prefix : {"GameModeFor", "GameDataFor", "lastMoveDataFor"})
        prefs.setString(std::string(prefix) + s, "saved");

    endGame(c.mode, 450, 1000, c.screen);
    EXPECT_EQ(stack(), "GamePlay GameOver") << c.mode;
    EXPECT_EQ(text("GameOver/Card/txtScore"), "450\n") << c.mode;
    EXPECT_EQ(text("GameOver/Card/BestScore/txtBestScore"), "1,000\n") << c.mode;
    EXPECT_EQ(text("GameOver/Card/txt_mode"), std::string(c.title) + "\n") << c.mode;
    // The raw string ends with the label's opening quote and the closing one is added after the
    // level, so "Level1" cannot match a longer label that starts the same way. The log must write
    // event and label next to each other, in this order.
    EXPECT_NE(analytics().find(std::string(R"("event":"levelFinish","label":")") + c.level + "\""),
              std::string::npos)
        << c.mode;
    for (const char* s : suffixes)
      for (const char* prefix : {"GameModeFor", "GameDataFor", "lastMoveDataFor"}) {
        std::string key = std::string(prefix) + s;
        // The std::string makes this compare characters; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(pref(key), s == std::string(c.suffix) ? "<none>" : "saved") << c.mode << ": " << key;
      }
  }
}

// 300 counts in steps of 300 / 30 = 10. For 20 the integer division gives 0, a step that would
// never arrive, so the full score must be the first and only value seen.
TEST_F(GameOverTest, TheScoreCountsUpInThirtiethsAndSmallScoresShowAtOnce) {
  for (int score : {300, 20}) {
    launch();
    // Stops waiting before the count begins, so that the frames stepped one by one below catch its
    // first value, 0.
    endGame("classic", score, 5000, "GamePlay", 2.0f);
    std::vector<int> seen;
    for (int f = 0; f < 90; ++f) {
      frames(1);
      if (!GameOver::instance) continue;
      // A text that is no number becomes -1, which fails the checks below for either score.
      int value = int(platform::ReadGroupedNumber(GameOver::instance->txtScore->text()).value_or(-1));
      // Records a value only when it changes, leaving the sequence of different numbers the player
      // sees.
      if (seen.empty() || seen.back() != value) seen.push_back(value);
    }
    ASSERT_FALSE(seen.empty()) << score;
    EXPECT_EQ(seen.back(), score);
    EXPECT_FLOAT_EQ(GameOver::instance->txtScore->object().rect().localScale().x, 1.0f);
    if (score < 30) {
      EXPECT_EQ(seen, std::vector<int>{score}) << "no count below 30";
      continue;
    }
    EXPECT_EQ(seen.front(), 0);
    // At most 31 values are possible, 0 to 300 in tens. A frame may skip some, so only a lower
    // bound is asked for.
    EXPECT_GT(seen.size(), 10u) << "the score counts, it does not jump";
    for (size_t i = 1; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i] % (score / 30), 0) << seen[i];
      EXPECT_GT(seen[i], seen[i - 1]);
    }
  }
}

TEST_F(GameOverTest, ANewBestShowsTheBadgeAndUploadsForALoggedInPlayer) {
  struct Case {
    const char* what;
    int previousBest, score;
    bool loggedIn;
    bool newBest;
  };
  const Case cases[] = {
      {"below the best", 500, 120, true, false},
      {"beating the best", 100, 120, true, true},
      {"equalling the best", 120, 120, true, true},
      {"beating it logged out", 0, 60, false, true},
  };
  for (const Case& c : cases) {
    launch();
    // Without this the logged-out case would inherit the login hook of the case before it.
    GameOver::hooks = {};
    std::vector<std::map<std::string, int>> uploads;
    if (c.loggedIn) GameOver::hooks.isFacebookState = [] { return true; };
    // Set for the logged-out case too, so that an upload which should not happen is recorded and
    // fails the comparison.
    GameOver::hooks.updateUserInfo = [&](const std::map<std::string, int>& fields, bool isMore) {
      EXPECT_TRUE(isMore);
      uploads.push_back(fields);
    };
    endGame("classic", c.score, c.previousBest);
    ASSERT_NE(GameOver::instance, nullptr) << c.what;
    EXPECT_EQ(run("print active newScoreFlag\n"), c.newBest ? "true\n" : "false\n") << c.what;
    EXPECT_EQ(GameOver::instance->anim->enabled(), c.newBest) << c.what;
    EXPECT_EQ(text("txtBestScore"), std::to_string(std::max(c.score, c.previousBest)) + "\n") << c.what;
    using Fields = std::vector<std::map<std::string, int>>;
    // One upload with one field, or none at all; comparing the whole list also catches a repeated
    // upload.
    const Fields expected = c.newBest && c.loggedIn ? Fields{{{"high_classic", c.score}}} : Fields{};
    EXPECT_EQ(uploads, expected) << c.what;
  }
}

TEST_F(GameOverTest, RetryStartsANewGameOnTheSameScreen) {
  for (const char* mode : {"classic", "timer"}) {
    launch();
    endGame(mode, 300, 0);
    Object* screen = &GamePlay::instance->object();
    // Fills row 3 and empties the time bar, so the checks after the retry prove a real reset and
    // not a board that was blank anyway.
    for (int c = 0; c < 9; ++c) {
      auto* cell = board::BlockManager::instance->FindCell(3, c);
      cell->isFilled = true;
      cell->block->setSprite(GamePlay::instance->blockSprites[0]);
    }
    GamePlay::instance->TimerValue = 0;

    run("tap Card/btn_retry\nwait 0.5\n");
    EXPECT_EQ(stack(), "GamePlay") << mode;
    EXPECT_EQ(runtime().root().findDeep("GameOver"), nullptr) << mode;
    ASSERT_NE(GamePlay::instance, nullptr);
    EXPECT_EQ(&GamePlay::instance->object(), screen) << "the same gameplay screen carries on";
    EXPECT_FALSE(GamePlay::instance->IsGameOvers);
    EXPECT_EQ(GamePlay::instance->Score, 0);
    EXPECT_EQ(board(), std::vector<std::string>(9, "........."));
    EXPECT_EQ(run("print tray\n").find('-'), std::string::npos) << "a new deal";
    // The fallback of -1 makes a key that was never written fail instead of passing as 0.
    EXPECT_EQ(runtime().prefs().getInt("key_PlayInterstitial", -1), 0);
    if (std::string(mode) == "timer") { EXPECT_GE(GamePlay::instance->TimerValue, 50) << "the empty time bar is refilled"; }
  }
}

TEST_F(GameOverTest, HomeCloseAndTheBackKeyReturnToTheMainMenu) {
  struct Case {
    const char* step;
    const char* keyDate;  // the home step stores the mode; the close button does not
  };
  const Case cases[] = {{"tap Card/btn_home", "classic"}, {"tap Card/btn_close", "Null"}, {"back", "classic"}};
  for (const Case& c : cases) {
    launch();
    // An empty layout stands in for the menu's own. It has to be added after launch, which starts
    // a new runtime, and before the step that opens the menu.
    runtime().layouts().addText("UIScreens/MainScreen", "{}");
    endGame("classic", 80, 0);
    // Written once the game is over, so only the step below can change it: home and back store
    // "classic", close leaves "Null".
    runtime().prefs().setString("Key_Date", "Null");

    run(std::string(c.step) + "\n");
    EXPECT_EQ(stack(), "MainScreen") << c.step;
    EXPECT_EQ(pref("Key_Date"), c.keyDate) << c.step;
    ASSERT_NE(GameOver::instance, nullptr) << "it shrinks away first";
    // The root's last child is the one in front of its siblings.
    EXPECT_EQ(&GameOver::instance->object(), runtime().root().child(runtime().root().childCount() - 1))
        << "in front of the menu while it shrinks";
    seconds(0.4f);
    EXPECT_EQ(GameOver::instance, nullptr) << c.step;
    EXPECT_EQ(runtime().root().findDeep("GameOver"), nullptr) << c.step;
    EXPECT_EQ(GamePlay::instance, nullptr) << "the gameplay screen is gone";
    EXPECT_EQ(run("print stack\n"), "MainScreen\n");
  }
}

TEST_F(GameOverTest, ANewerWindowTakesOverFromTheOlderOne) {
  endGame("classic", 40, 0);
  GameOver* first = GameOver::instance;
  ASSERT_NE(first, nullptr);
  std::string error;
  ASSERT_TRUE(hooks().spawnScreen("GameOver", error)) << error;
  frames(1);
  // The older window may be gone by now; its pointer is only compared, never followed.
  EXPECT_NE(GameOver::instance, first);
  EXPECT_EQ(stack(), "GamePlay GameOver");
  int windows = 0;
  // Counts by component over the whole tree, which also finds a window that has left the stack but
  // not the scene.
  runtime().root().visit([&](const Object& o) {
    windows += o.get<GameOver>() != nullptr;
    return true;
  });
  EXPECT_EQ(windows, 1);
}

TEST_F(GameOverTest, ShortLivedEffectsRemoveThemselves) {
  endGame("classic", 200, 0, "GamePlay", 3.3f);  // the badge has just popped in and thrown its confetti
  auto confetti = [&] {
    int n = 0;
    runtime().root().visit([&](const Object& o) {
      n += o.name() == "confetti(Clone)";
      return true;
    });
    return n;
  };
  // Confetti must exist first, or the zero expected 1.7 seconds later would prove nothing.
  EXPECT_GT(confetti(), 0);
  seconds(1.7f);
  EXPECT_EQ(confetti(), 0);
}

// The celebration of a new best stays inside the card, so nothing see-through of it lies
// over the game's top bar with the score showing through. Only the opaque ribbon and its
// star rise above the card's edge.
TEST_F(GameOverTest, TheNewBestCelebrationStaysInsideTheCard) {
  endGame("classic", 200, 0, "GamePlay", 2.6f);
  Object* card = GameOver::instance->object().findDeep("Card");
  ASSERT_NE(card, nullptr);
  // Measured once for all samples, so the card must have come to rest by this time.
  const platform::Rect inside = app::CanvasRect(*card);
  int looked = 0;
  // Looks at 30 moments, four frames apart, since the pieces move and fade between them.
  for (int frame = 0; frame < 120; frame += 4) {
    card->visit([&](const Object& o) {
      auto* image = o.get<platform::Image>();
      // Skips what cannot be seen: inactive objects, those without an image and those faded to
      // almost nothing.
      if (!o.activeInHierarchy() || !image || image->color().a <= 0.01f) return true;
      const platform::Rect r = app::CanvasRect(o);
      // A rotated piece's bounding box may poke out by half its diagonal.
      const float slack = o.name() == "confetti(Clone)" ? 10 : 0.5f;
      const bool within = r.x >= inside.x - slack && r.y >= inside.y - slack &&
                          r.x + r.w <= inside.x + inside.w + slack && r.y + r.h <= inside.y + inside.h + slack;
      // Beyond the edge an image must be fully opaque, and confetti may not be there even when
      // opaque.
      if (!within) {
        EXPECT_EQ(image->color().a, 1.0f) << o.path() << " is see-through outside the card";
        EXPECT_TRUE(o.name() != "confetti(Clone)") << o.path() << " left the card";
      }
      ++looked;
      return true;
    });
    frames(4);
  }
  EXPECT_GT(looked, 0);
  // Shows that the celebration was really on; a card without it would pass the loop easily.
  EXPECT_TRUE(card->find("newBestRays")->activeSelf());
}

}  // namespace
