// The replay of a game played on the screens: saved when the game ends, named by the
// runner's `print replay`, and played again by the program to the same score.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/game_play.h"
#include "support/child_process.h"
#include "support/game_fixture.h"

namespace {

class GameReplayTest : public testing_support::GameTest {};

TEST_F(GameReplayTest, AFinishedGameIsSavedAndReplaysToItsScore) {
  struct Case {
    const char* mode;
    const char* screen;
  } cases[] = {{"bomb", "GamePlay"}, {"hexa", "GamePlay_hex"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    launch();
    open(c.mode, c.screen);
    seconds(1);
    // A prop and an undo on the way, then moves until the game ends.
    runtime().prefs().setInt("currentCountReset", 1);
    ASSERT_TRUE(placeAnywhere(2));
    run("tap Btn_Reset\nwait 1\ntap btn_undo\nwait 0.3\n");
    while (placeAnywhere(1)) {
    }
    seconds(4);
    ASSERT_TRUE(board::GamePlay::instance->IsGameOvers);
    const int score = board::GamePlay::instance->Score;
    std::string path = run("print replay\n");
    path = path.substr(0, path.find('\n'));
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(dir.path() + "/data/replays"));
    const auto replayed = testing_support::RunChild(BLOCKPUZZLE_BINARY, {"--replay", path, "--check", std::to_string(score)});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find(std::string("mode ") + c.mode), std::string::npos) << replayed.out;
  }
}

}  // namespace
