// The headless runner as players' scripts see it: the real program, a real script, real
// output and a real screenshot.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/image_codec.h"
#include "support/child_process.h"

using testing_support::InteractiveChild;
using testing_support::RunChild;
using testing_support::TempDir;

namespace {

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Runs built here within one test share a data folder, so a second child finds what the first
  // one saved. The default script "-" makes the child read its commands from standard input.
  std::vector<std::string> args(const std::string& script = "-") {
    return {"--headless", "--data-dir", dir.path() + "/data", "--seed", "7", "--script", script};
  }
};

// A fresh data folder: the menu opens, the terms panel fades in, accepting it starts the
// tutorial board.
TEST_F(HeadlessRunnerTest, TapsAButtonWaitsForTheTweenAndTakesAScreenshot) {
  std::string shot = dir.path() + "/menu.png";
  std::string script =
      "# the main menu opens first\n"
      "print stack\n"
      "\n"
      "wait 0.5\n"
      "print active protoPanel\n"
      "print text txt_countTimes\n"
      "print text txt_countScore\n"
      "screenshot " + shot + "\n"
      "tap Panel/btn_accept\n"
      "wait 0.5\n"
      "print stack\n";
  auto r = RunChild(BLOCKPUZZLE_BINARY, args(), script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Five prints give exactly five lines; the comment, the blank line, the waits, the tap and the
  // screenshot must add nothing to standard output.
  EXPECT_EQ(r.out, "MainScreen\ntrue\n0/10\n0/8000\nGamePlay_help\n");

  auto png = platform::DecodeImageFile(shot);
  ASSERT_TRUE(png.has_value());
  // args() passes no --screen, so this is the default size.
  EXPECT_EQ(png->width, 1080);
  EXPECT_EQ(png->height, 1920);
}

TEST_F(HeadlessRunnerTest, ScreenshotShowsADrawnScreen) {
  std::string shot = dir.path() + "/s.png";
  auto r = RunChild(BLOCKPUZZLE_BINARY, {"--headless", "--data-dir", dir.path(), "--screen", "360x640", "--script", "-"},
                    "wait 1\nscreenshot " + shot + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto png = platform::DecodeImageFile(shot);
  ASSERT_TRUE(png.has_value());
  // A finished screen has many colours (blocks, text, button), not one flat fill.
  std::set<uint32_t> colours;
  // Every fourth pixel both ways is enough: 360x640 gives 90 by 160, or 14,400 samples.
  for (int y = 0; y < png->height; y += 4)
    for (int x = 0; x < png->width; x += 4) {
      const uint8_t* p = png->pixel(x, y);
      // Packs the first three bytes into one number, so 255, 128, 0 becomes 0xFF8000 and equal
      // colours collapse in the set.
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  EXPECT_GT(colours.size(), 50u);
}

TEST_F(HeadlessRunnerTest, FailingCommandsStopWithStatusThreeNamingTheLine) {
  struct Case { const char* script; const char* message; };
  const Case cases[] = {
      {"print stack\ntap Nowhere/btn_x\nprint stack\n", "line 2: tap: no active object Nowhere/btn_x"},
      {"wait soon\n", "line 1: wait: not a number of seconds"},
      {"# comment\n\nfly away\n", "line 3: unknown command: fly"},
      {"spawn NoSuchScreen\n", "line 1: spawn: no screen layout UIScreens/NoSuchScreen"},
      {"mode arcade\n", "line 1: mode: unknown mode arcade"},
      {"drag 5 0 0\n", "line 1: drag: SLOT must be 0-2"},
      {"print nothing\n", "line 1: print: unknown item nothing"},
  };
  for (const Case& c : cases) {
    auto r = RunChild(BLOCKPUZZLE_BINARY, args(), c.script);
    // Status 3 is for a script that fails while running; a bad command line exits with 2.
    EXPECT_EQ(r.exitCode, 3) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr was: " << r.err;
  }
}

TEST_F(HeadlessRunnerTest, PrintPrefsIsOneLineOfJson) {
  auto r = RunChild(BLOCKPUZZLE_BINARY, args(), "print prefs\nquit\nprint stack\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Needed before the checks below: front() is undefined on an empty string, and the newline check
  // would pass, as both sides would equal npos.
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.front(), '{');
  // The first newline must also be the last character. That proves both that the JSON fits on one
  // line and that the print after quit never ran, since its answer would add a second line.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "quit stops the run: " << r.out;
}

TEST_F(HeadlessRunnerTest, ReadsCommandsFromAPipeAndAnswersEachAtOnce) {
  // The child stays alive between commands, and each answer is read before the next command is
  // sent, so output held back until exit would fail here.
  InteractiveChild child(BLOCKPUZZLE_BINARY, args());
  bool ok = false;
  child.send("print stack");
  EXPECT_EQ(child.readLine(20000, ok), "MainScreen");
  EXPECT_TRUE(ok);
  child.send("print active btn_classic");
  EXPECT_EQ(child.readLine(20000, ok), "true");
  child.send("quit");
  EXPECT_EQ(child.finish(), 0);
}

// A game interrupted by closing the program comes back on the next run from the menu,
// as it was after its last placement.
TEST_F(HeadlessRunnerTest, AnInterruptedGameResumesAfterARestart) {
  std::string first =
      "wait 0.5\ntap Panel/btn_accept\nwait 1\nback\nwait 0.6\n"  // terms, then out of the tutorial
      "tap btn_classic\nwait 1\n"
      "drag 0 0 0\ndrag 1 4 4\ndrag 2 8 0\n"
      "print score\nfocus-lost\nquit\n";
  auto r1 = RunChild(BLOCKPUZZLE_BINARY, args(), first);
  ASSERT_EQ(r1.exitCode, 0) << r1.err;
  // The first run accepted the terms in the same data folder, so this script goes straight to the
  // mode button.
  auto r2 = RunChild(BLOCKPUZZLE_BINARY, args(), "wait 0.5\ntap btn_classic\nwait 1\nprint stack\nprint score\n");
  ASSERT_EQ(r2.exitCode, 0) << r2.err;
  EXPECT_EQ(r2.out.substr(0, r2.out.find('\n')), "GamePlay");
  // The first run prints only the score, while the second prints the screen name and then the
  // score, so its number is taken from after the first newline.
  long played = std::stol(r1.out), resumed = std::stol(r2.out.substr(r2.out.find('\n') + 1));
  // Without this, two scores of zero would match although nothing had been resumed.
  EXPECT_GT(resumed, 0);
  EXPECT_EQ(resumed, played) << "the saved copy is the board after the last placement";
}

TEST_F(HeadlessRunnerTest, HelpAndVersionFollowTheUsualConventions) {
  auto help = RunChild(BLOCKPUZZLE_BINARY, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("--profile-server"), std::string::npos);
  auto version = RunChild(BLOCKPUZZLE_BINARY, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(version.out.rfind("blockpuzzle ", 0), 0u);
  // Headless mode needs a --script, so the flag alone is bad usage.
  auto bad = RunChild(BLOCKPUZZLE_BINARY, {"--headless"});
  EXPECT_NE(bad.exitCode, 0);
}

}  // namespace
