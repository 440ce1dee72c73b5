#pragma once
// The command line of the game: window or headless runner, script, a replay to check,
// screen size, settings file, and every setting as --key value (the settings-file key with
// dashes). It follows the usual conventions: --help and --version print to standard output
// and exit 0; an unknown option or a bad value prints the problem and "Run with --help" to
// standard error and exits 2.

#include <map>
#include <optional>
#include <string>

namespace app {

// Exit status for a command line the game cannot run with.
inline constexpr int kUsageError = 2;

struct CommandLine {
  bool headless = false;
  std::string script;  // file, or "-" for standard input
  std::optional<std::string> replay;  // a replay file to play again through the rules, then exit
  std::optional<int> checkScore;  // with a replay: the score it must come to
  std::optional<std::string> screen;  // WxH
  std::string configFile;
  std::map<std::string, std::string> settingOverrides;  // settings key -> value, checked
  int exitCode = -1;  // >= 0: exit at once with this status (help, version, bad usage)
};

CommandLine ParseCommandLine(int argc, char** argv);

// "1080x1920" -> (1080, 1920); nullopt when malformed or out of range.
std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text);

// "profile_server" -> "--profile-server".
std::string SettingFlag(const std::string& key);

}  // namespace app
