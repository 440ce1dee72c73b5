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

// --help reads as a player needs it: the playing options first, then the online services,
// then what developers and tests use.
TEST(CommandLineTest, HelpListsThePlayingOptionsFirst) {
  auto r = RunChild(BLOCKPUZZLE_BINARY, {"--help"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t playing = r.out.find("\nPlaying:\n"), online = r.out.find("\nOnline services and promotion:\n"),
               developer = r.out.find("\nDeveloper and testing:\n"), information = r.out.find("\nInformation:\n");
  ASSERT_NE(playing, std::string::npos) << r.out;
  ASSERT_NE(online, std::string::npos) << r.out;
  ASSERT_NE(developer, std::string::npos) << r.out;
  ASSERT_NE(information, std::string::npos) << r.out;
  EXPECT_LT(playing, online);
  EXPECT_LT(online, developer);
  EXPECT_LT(developer, information);
  auto section = [&](const std::string& flag) {
    size_t at = r.out.find("\n  " + flag + " ");
    if (at == std::string::npos) at = r.out.find("\n  " + flag + "\n");
    if (at == std::string::npos) return std::string("missing");
    if (at > information) return std::string("information");
    if (at > developer) return std::string("developer");
    if (at > online) return std::string("online");
    return std::string(at > playing ? "playing" : "before");
  };
  for (const char* flag : {"--fullscreen", "--screen", "--screen-width", "--theme", "--sound", "--volume", "--data-dir",
                           "--profile-server", "--config"})
    EXPECT_EQ(section(flag), "playing") << flag;
  for (const char* flag : {"--ad-unit-banner", "--analytics-app-key", "--catalogue-url"})
    EXPECT_EQ(section(flag), "online") << flag;
  for (const char* flag : {"--headless", "--script", "--replay", "--seed", "--ad-failure-rate"})
    EXPECT_EQ(section(flag), "developer") << flag;
  EXPECT_EQ(section("--version"), "information");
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
      {"--ad-failure-rate", "nan"},
      {"--volume", "250"},
      {"--theme", "pink"},
      {"--fullscreen", "maybe"},
      {"--data-dir", "", "--headless", "--script", "-"},
  };
  for (std::vector<std::string> args : cases) {
    std::string shown = args[0];
    if (shown != "--data-dir") args.insert(args.end(), {"--data-dir", dir.path() + "/data"});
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
