// The daily puzzle in the whole headless game: the day's deal, one counted try a day, the
// streak, and a daily game that leaves the classic game and best alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/game_play.h"
#include "board/model/replay.h"
#include "persistence/prefs_access.h"
#include "platform/services/calendar.h"
#include "platform/widgets/text.h"
#include "shell/daily_puzzle.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;
using board::GamePlay;

namespace {

class DailyPuzzleTest : public testing_support::GameTest {
 protected:
  void TearDown() override { platform::SetToday(std::nullopt); }

  // A player who accepted the terms long ago, on the menu of `day`.
  void menuOn(const std::string& day) {
    persistence::Prefs().setInt(keys::protoAccept.name, 1);
    persistence::Prefs().setInt(keys::Classic_playedBefore.name, 1);
    run("setdate " + day + "\nspawn MainScreen\nwait 0.5\n");
  }
  void playDaily() { run("tap btn_daily\nwait 1.2\n"); }
  void home() { run("tap btn_setting\nwait 0.6\ntap SettingPanel/btn_rateOrHome\nwait 1.2\n"); }
  std::string cardText(const char* name) {
    platform::Object* card = runtime().root().findDeep("btn_daily");
    platform::Object* label = card ? card->findDeep(name) : nullptr;
    auto* text = label ? label->get<platform::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // The deal of the game showing: its seed and its first tray.
  std::pair<uint64_t, std::vector<std::string>> deal() {
    EXPECT_NE(GamePlay::instance, nullptr);
    if (!GamePlay::instance) return {};
    return {GamePlay::instance->game().seed(), pieces()};
  }
};

TEST_F(DailyPuzzleTest, TheDealDependsOnTheDateOnlyNotOnTheDataFolderOrTheRunSeed) {
  menuOn("2027-03-14");
  playDaily();
  ASSERT_TRUE(GamePlay::instance && GamePlay::instance->isDaily());
  const auto first = deal();
  EXPECT_EQ(first.first, shell::daily::SeedOf({2027, 3, 14}));

  // Another player: another data folder and run seed, the same day.
  configure = [this](platform::Settings& s) { s.dataDir = dir.path() + "/other"; };
  launch(99);
  menuOn("2027-03-14");
  playDaily();
  EXPECT_EQ(deal(), first);

  // The next day deals something else.
  home();
  run("setdate 2027-03-15\n");
  playDaily();
  const auto next = deal();
  EXPECT_NE(next.first, first.first);
  EXPECT_EQ(next.first, shell::daily::SeedOf({2027, 3, 15}));
  for (const auto& day : {platform::Date{2027, 3, 16}, platform::Date{2028, 3, 14}, platform::Date{2027, 4, 14}})
    EXPECT_NE(shell::daily::SeedOf(day), first.first);
}

TEST_F(DailyPuzzleTest, OnlyTheFirstGameOfTheDayCounts) {
  menuOn("2027-03-14");
  EXPECT_EQ(cardText("txt_best"), "Play");
  playDaily();
  ASSERT_TRUE(placeAnywhere(2));
  const int counted = GamePlay::instance->game().score();
  ASSERT_GT(counted, 0);
  home();
  EXPECT_EQ(cardText("txt_best"), std::to_string(counted));

  // A second game the same day is for fun: it scores more, the day keeps the first try.
  playDaily();
  EXPECT_EQ(GamePlay::instance->BestScore, counted) << "the top bar shows today's counted try";
  ASSERT_TRUE(placeAnywhere(4));
  ASSERT_GT(GamePlay::instance->game().score(), counted);
  home();
  EXPECT_EQ(cardText("txt_best"), std::to_string(counted));
  EXPECT_EQ(persistence::Get(keys::DailyScore), counted);
  EXPECT_EQ(persistence::Get(keys::DailyBest), counted);

  // A new day brings a new try, and a program restart in between changes nothing of it.
  launch();
  menuOn("2027-03-15");
  EXPECT_EQ(cardText("txt_best"), "Play");
  playDaily();
  ASSERT_TRUE(placeAnywhere(1));
  const int second = GamePlay::instance->game().score();
  home();
  EXPECT_EQ(cardText("txt_best"), std::to_string(second));
  EXPECT_EQ(persistence::Get(keys::DailyBest), std::max(counted, second));
}

TEST_F(DailyPuzzleTest, TheStreakCountsDaysInARowAndAMissedDayEndsIt) {
  struct Step {
    const char* day;
    bool play;
    const char* before;  // the card's streak line on arrival
    const char* after;   // and after the day's try (when played)
  };
  const Step steps[] = {
      {"2027-02-27", true, "A new puzzle every day", "Streak: 1 day"},
      {"2027-02-28", true, "Streak: 1 day", "Streak: 2 days"},
      {"2027-03-01", true, "Streak: 2 days", "Streak: 3 days"},  // across the month's end
      {"2027-03-01", true, "Streak: 3 days", "Streak: 3 days"},  // a second game the same day
      {"2027-03-02", false, "Streak: 3 days", ""},
      {"2027-03-03", false, "A new puzzle every day", ""},  // 03-02 was missed
      {"2027-03-04", true, "A new puzzle every day", "Streak: 1 day"},
  };
  persistence::Prefs().setInt(keys::protoAccept.name, 1);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.day);
    menuOn(s.day);
    EXPECT_EQ(cardText("txt_streak"), s.before);
    if (!s.play) continue;
    playDaily();
    ASSERT_TRUE(placeAnywhere(1));
    home();
    EXPECT_EQ(cardText("txt_streak"), s.after);
  }
}

TEST_F(DailyPuzzleTest, ADailyGameLeavesTheClassicGameAndItsBestAlone) {
  menuOn("2027-03-14");
  run("tap btn_classic\nwait 1.2\n");
  ASSERT_TRUE(GamePlay::instance && !GamePlay::instance->isDaily());
  ASSERT_TRUE(placeAnywhere(1));
  const auto classicBoard = board();
  const int classicBest = persistence::Get(keys::bestscore, "classic");
  home();

  playDaily();
  ASSERT_TRUE(placeAnywhere(5));
  // Losing the focus saves a game in progress; the daily one is not saved for a resume.
  run("focus-lost\nfocus-gained\n");
  home();
  EXPECT_EQ(persistence::Get(keys::bestscore, "classic"), classicBest);

  run("tap btn_classic\nwait 1.2\n");
  ASSERT_TRUE(GamePlay::instance && !GamePlay::instance->isDaily());
  EXPECT_EQ(board(), classicBoard) << "the classic game resumes as it was left";
}

}  // namespace

namespace {

// Without a login the counted tries wait for the day's board on the device, each with its
// replay; one past the days the board takes it goes, so the list never grows without end.
TEST_F(DailyPuzzleTest, TriesWaitForTheBoardOnlyWhileItCanTakeThem) {
  auto days = [] {
    std::vector<std::string> out;
    for (const auto& t : shell::daily::WaitingTries()) out.push_back(t.day);
    return out;
  };
  menuOn("2027-03-14");
  playDaily();
  ASSERT_TRUE(placeAnywhere(2));
  const int score = GamePlay::instance->game().score();
  home();
  ASSERT_EQ(days(), std::vector<std::string>{"2027-03-14"});
  const auto waiting = shell::daily::WaitingTries();
  EXPECT_EQ(waiting[0].score, score);
  std::string error;
  auto replay = board::model::ReadReplay(waiting[0].replay, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->seed, shell::daily::SeedOf({2027, 3, 14}));

  run("setdate 2027-03-16\n");
  playDaily();
  ASSERT_TRUE(placeAnywhere(1));
  home();
  EXPECT_EQ(days(), (std::vector<std::string>{"2027-03-14", "2027-03-16"}));
  run("setdate 2027-03-19\n");
  playDaily();
  ASSERT_TRUE(placeAnywhere(1));
  home();
  EXPECT_EQ(days(), std::vector<std::string>{"2027-03-19"});
}

}  // namespace
