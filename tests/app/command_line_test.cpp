// The game's command line as a shell user meets it: the real program as a child process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/image_codec.h"
#include "platform/settings.h"
#include "support/child_process.h"

using testing_support::RunChild;
using testing_support::TempDir;

namespace {

TEST(CommandLineTest, VersionPrintsNameAndVersionAndSucceeds) {
  auto r = RunChild(BLOCKPUZZLE_BINARY, {"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, std::string("blockpuzzle ") + BLOCKPUZZLE_VERSION + "\n");
  EXPECT_EQ(r.err, "");
}

// Every setting has a flag and a settings-file key, and --help shows both with the default;
// a secret default shows as "<set>", never by value.
TEST(CommandLineTest, HelpListsEverySettingWithItsFlagKeyAndDefault) {
  auto r = RunChild(BLOCKPUZZLE_BINARY, {"--help"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* option : {"--help", "--version", "--headless", "--script", "--replay", "--check", "--screen", "--config"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;

  const platform::Settings defaults;
  for (const platform::SettingInfo& info : platform::Settings::describe()) {
    size_t flag = r.out.find("\n  " + app::SettingFlag(info.key) + " ");
    ASSERT_NE(flag, std::string::npos) << info.key;
    size_t keyLine = r.out.find("key: " + info.key + "   default: ", flag);
    ASSERT_NE(keyLine, std::string::npos) << info.key;
    std::string line = r.out.substr(keyLine, r.out.find('\n', keyLine) - keyLine);
    if (platform::Settings::IsSecret(info.key)) {
      EXPECT_NE(line.find("<set>"), std::string::npos) << line;
      EXPECT_EQ(r.out.find(*defaults.get(info.key)), std::string::npos) << "secret " << info.key << " shown";
    } else if (info.key != "screen_width" && info.key != "screen_height" && !info.defaultValue.empty()) {
      EXPECT_NE(line.find(info.defaultValue), std::string::npos) << line;
    }
  }
}

// A flag the game does not know, a setting value it cannot use, a missing script, a replay
// check without its replay or a replay with a script: the problem and the hint on standard
// error, status 2, and no game started.
TEST(CommandLineTest, BadUsageExitsWithStatusTwoAndAHint) {
  TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"--no-such-flag"},
      {"--seed", "seven"},
      {"--ad-failure-rate", "2"},
      {"--network-reachable", "maybe"},
      {"--screen", "wide"},
      {"--headless"},
      {"--check", "100"},
      {"--replay", "game.json", "--check", "many"},
      {"--replay", "game.json", "--headless", "--script", "-"},
  };
  for (std::vector<std::string> args : cases) {
    std::string shown = args[0];
    args.insert(args.end(), {"--data-dir", dir.path() + "/data"});
    auto r = RunChild(BLOCKPUZZLE_BINARY, args);
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_NE(r.err.find("Run with --help"), std::string::npos) << shown << ": " << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
}

// Settings given as flags reach the running game.
TEST(CommandLineTest, SettingFlagsReachTheGame) {
  TempDir dir;
  auto r = RunChild(BLOCKPUZZLE_BINARY,
                    {"--headless", "--script", "-", "--data-dir", dir.path() + "/data", "--screen-width", "400",
                     "--screen-height", "700", "--network-reachable=false"},
                    "screenshot " + dir.path() + "/s.png\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto png = platform::DecodeImageFile(dir.path() + "/s.png");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 400);
  EXPECT_EQ(png->height, 700);
  EXPECT_NE(r.err.find("network_reachable = false (command line)"), std::string::npos) << r.err;
}

}  // namespace
