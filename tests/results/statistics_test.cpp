// The statistics in the whole headless game: what a known sequence of games leaves in each
// row, as the statistics screen shows it, and a stored row that does not read.

#include <gtest/gtest.h>

#include <string>

#include "board/game_play.h"
#include "persistence/play_statistics.h"
#include "persistence/prefs_access.h"
#include "platform/widgets/text.h"
#include "results/statistics_screen.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;
using board::GamePlay;
using results::StatisticsScreen;

namespace {

class StatisticsTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    persistence::Prefs().setInt(keys::protoAccept.name, 1);
    persistence::Prefs().setInt(keys::Classic_playedBefore.name, 1);
    run("spawn MainScreen\nwait 0.5\n");
  }
  // Fills the board so that nothing fits, and lets the game-over screen come up.
  void endGame() {
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) fillCell(r, c);
    GamePlay::instance->CheckForRestObjectPlacing();
    seconds(3.5f);
  }
  std::string figure(const std::string& name) {
    platform::Object* o = StatisticsScreen::instance->object().findDeep(name);
    platform::Object* value = o ? o->find("txt_value") : nullptr;
    return value ? value->get<platform::Text>()->text() : "<none>";
  }
  size_t bars() { return StatisticsScreen::instance->plot->childCount(); }
};

TEST_F(StatisticsTest, AKnownSequenceOfGamesGivesEachRowItsFigures) {
  // Classic, game 1: one move that clears a row and a column at once (310 points), then the end.
  run("tap btn_classic\nwait 1.2\n");
  for (int i = 0; i < 9; ++i)
    if (i != 4) fillCell(4, i), fillCell(i, 4);
  putPiece(0, "block_1x1");
  run("drag 0 4 4\n");
  ASSERT_EQ(GamePlay::instance->game().score(), 310);
  seconds(2.0f);  // two seconds of play
  endGame();
  // Classic, game 2: played again from the game-over screen and ended at once, at 0.
  run("tap btn_retry\nwait 1.2\n");
  ASSERT_EQ(GamePlay::instance->game().score(), 0);
  endGame();
  // The daily puzzle counts in a row of its own.
  run("tap btn_home\nwait 1.2\ntap btn_daily\nwait 1.2\n");
  ASSERT_TRUE(placeAnywhere(1));
  const int daily = GamePlay::instance->game().score();
  endGame();
  run("tap btn_home\nwait 1.2\ntap btn_stats\nwait 1\n");

  ASSERT_NE(StatisticsScreen::instance, nullptr);
  EXPECT_EQ(StatisticsScreen::instance->rowShowing(), "classic");
  EXPECT_EQ(figure("stat_games"), "2");
  EXPECT_EQ(figure("stat_best"), "310");
  EXPECT_EQ(figure("stat_average"), "155");
  EXPECT_EQ(figure("stat_lines"), "2");
  EXPECT_EQ(figure("stat_combo"), "2");
  EXPECT_GE(persistence::LoadStats("classic").seconds, 2);
  EXPECT_NE(figure("stat_time"), "0:00");
  EXPECT_EQ(bars(), 2u);

  run("tap tab_daily\nwait 0.3\n");
  EXPECT_EQ(StatisticsScreen::instance->rowShowing(), "daily");
  EXPECT_EQ(figure("stat_games"), "1");
  EXPECT_EQ(figure("stat_best"), std::to_string(daily));
  EXPECT_EQ(bars(), 1u);
  run("tap tab_plus\nwait 0.3\n");
  EXPECT_EQ(figure("stat_games"), "0");
  EXPECT_EQ(bars(), 0u);
  EXPECT_EQ(persistence::Get(keys::bestscore, "classic"), 310) << "the daily game is no classic best";

  // Its back button closes the screen.
  run("wait 0.5\ntap Statistics/btn_close\nwait 0.6\n");
  EXPECT_EQ(run("print stack\n"), "MainScreen\n");
}

TEST_F(StatisticsTest, TheSettingsPanelOpensTheStatisticsFromTheMenuOnly) {
  run("tap btn_setting\nwait 0.8\ntap SettingPanel/btn_stats\nwait 1\n");
  EXPECT_EQ(run("print stack\n"), "MainScreen Statistics\n");
  ASSERT_NE(StatisticsScreen::instance, nullptr);
  run("tap Statistics/btn_close\nwait 0.8\ntap btn_classic\nwait 1.2\ntap btn_setting\nwait 0.8\n");
  EXPECT_EQ(run("print active SettingPanel/btn_stats\n"), "false\n") << "a game's settings have no statistics";
}

TEST_F(StatisticsTest, TheLastThirtyScoresAreKeptAndTheLastTwentyAveraged) {
  for (int score = 1; score <= 35; ++score) persistence::CountGame("hexa", score * 10);
  const persistence::PlayStats s = persistence::LoadStats("hexa");
  EXPECT_EQ(s.games, 35);
  EXPECT_EQ(s.best, 350);
  ASSERT_EQ(s.scores.size(), 30u);
  EXPECT_EQ(s.scores.front(), 60);
  EXPECT_EQ(s.averageOfLast(), 255);  // 160 ... 350
  run("tap btn_stats\nwait 1\ntap tab_hexa\nwait 0.3\n");
  EXPECT_EQ(figure("stat_average"), "255");
  EXPECT_EQ(bars(), 30u);
}

TEST_F(StatisticsTest, AStoredRowThatDoesNotReadIsKeptAsideAndCountingStartsAfresh) {
  for (const std::string bad : {"not json", "{\"games\": -3}", "{\"scores\": [1, \"x\"]}", "[1, 2]"}) {
    SCOPED_TRACE(bad);
    persistence::Set(keys::Stats, "bomb", bad);
    persistence::CountGame("bomb", 40);
    EXPECT_EQ(persistence::Get(keys::StatsUnread, "bomb"), bad);
    const persistence::PlayStats s = persistence::LoadStats("bomb");
    EXPECT_EQ(s.games, 1);
    EXPECT_EQ(s.best, 40);
  }
}

TEST_F(StatisticsTest, TimePlayedReadsAsHoursMinutesAndSeconds) {
  const std::pair<long long, const char*> cases[] = {{0, "0:00"}, {7, "0:07"}, {65, "1:05"}, {3599, "59:59"},
                                                     {3909, "1:05:09"}, {-4, "0:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(StatisticsScreen::DurationText(seconds), text) << seconds;
}

}  // namespace
