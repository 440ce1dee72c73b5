// `blockpuzzle --replay FILE [--check SCORE]` as a shell user meets it: replays written by
// games of the model, played again by the real program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/model/game.h"
#include "board/model/replay.h"
#include "board/model/rules.h"
#include "support/child_process.h"

using testing_support::RunChild;
using testing_support::TempDir;

namespace {

namespace model = board::model;

// The first slot and the first cell (row by row) where a piece fits, a tenth of a second
// after the previous move; a timed game's clock then runs on until the bar is empty.
model::Game Play(shell::GameMode mode, uint64_t seed, int maxMoves) {
  model::Game game(mode, seed);
  for (bool placed = true; placed && !game.over() && game.moves() < maxMoves;) {
    game.tick(100'000);
    const auto move = model::FirstFit(game.grid(), game.shapes(), game.tray());
    placed = move && game.place(move->slot, move->at).has_value();
  }
  while (game.variant().timed && !game.over()) game.tick(16'667);
  return game;
}

class ReplayCommandTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // The program must not need (or make) a data folder to replay.
  testing_support::ChildResult replay(std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", dir.path() + "/data"});
    auto r = RunChild(BLOCKPUZZLE_BINARY, args);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/data")) << "a replay made a data folder";
    return r;
  }
};

TEST_F(ReplayCommandTest, PrintsModeScoreMovesAndEndOfTheReplayedGame) {
  struct Case {
    shell::GameMode mode;
    uint64_t seed;
    int maxMoves;
    const char* end;
  } cases[] = {
      {shell::GameMode::classic, 8, 1000, "No Space to fit any block!"},
      {shell::GameMode::hexa, 3, 12, "still running"},
      {shell::GameMode::timer, 5, 20, "Time bar was over!"},
      {shell::GameMode::bomb, 21, 1000, "Bomb counter was over!"},
  };
  for (const Case& c : cases) {
    const model::Game live = Play(c.mode, c.seed, c.maxMoves);
    const std::string end = live.over() ? model::EndReasonText(live.ended()) : "still running";
    ASSERT_EQ(end, c.end) << shell::GameModeName(c.mode);
    ASSERT_GT(live.moves(), 5) << shell::GameModeName(c.mode);
    const std::string file = write(std::string(shell::GameModeName(c.mode)) + ".json",
                                   model::WriteReplay(model::ReplayOf(live)));
    auto r = replay({"--replay", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string("mode ") + shell::GameModeName(c.mode) + "\nscore " + std::to_string(live.score()) +
                         "\nmoves " + std::to_string(live.moves()) + "\nend " + end + "\n");
    EXPECT_EQ(r.err, "");
  }
}

// Exit status 1 and the reason on standard error for a wrong score, a replay the rules
// refuse, and a file that is no replay; status 0 only when the score comes out.
TEST_F(ReplayCommandTest, CheckPassesOnlyWhenTheReplayHolds) {
  const model::Game live = Play(shell::GameMode::classic, 8, 1000);
  const model::Replay honest = model::ReplayOf(live);
  const std::string honestFile = write("honest.json", model::WriteReplay(honest));
  ASSERT_GE(honest.events.size(), 2u);
  ASSERT_EQ(honest.events[1].kind, model::Event::Kind::place);
  model::Replay moved = honest;
  moved.events[1].at = moved.events[0].at;  // onto the cell the first piece filled
  const std::string score = std::to_string(live.score());
  const std::string wrong = std::to_string(live.score() + 10);

  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // found in standard error; empty: standard error is empty
  } cases[] = {
      {"the right score", {"--replay", honestFile, "--check", score}, 0, ""},
      {"a wrong score", {"--replay", honestFile, "--check", wrong}, 1, "scores " + score + ", not " + wrong},
      {"a placement moved onto a filled cell",
       {"--replay", write("moved.json", model::WriteReplay(moved)), "--check", score}, 1,
       "input 2 (place slot 1 at 0,0, frame 2): that piece does not fit there"},
      {"no such file", {"--replay", dir.path() + "/none.json"}, 1, "cannot open " + dir.path() + "/none.json"},
      {"a file that is no replay", {"--replay", write("notes.txt", "not json\n")}, 1, "not a replay"},
      {"a folder", {"--replay", dir.path()}, 1, "cannot read"},
  };
  for (const Case& c : cases) {
    auto r = replay(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
    if (c.err.empty())
      EXPECT_EQ(r.err, "") << c.what;
    else
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
    // A replay that runs prints its summary even when the score is wrong; a refused one nothing.
    EXPECT_EQ(r.out.empty(), c.exitCode != 0 && c.err.find("scores") == std::string::npos) << c.what << ": " << r.out;
  }
}

}  // namespace
