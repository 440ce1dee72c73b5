#pragma once
// The command line of the game: window or headless runner, script, data folder, seed,
// screen size, and every setting as --key=value.

#include <map>
#include <optional>
#include <string>

namespace app {

struct CommandLine {
  bool headless = false;
  std::string script;  // file, or "-" for standard input
  std::optional<std::string> dataDir;
  std::optional<std::string> seed;
  std::optional<std::string> screen;  // WxH
  std::string configFile;
  std::map<std::string, std::string> settingOverrides;
  int exitCode = -1;  // >= 0: exit at once with this status (help, version, bad usage)
};

CommandLine ParseCommandLine(int argc, char** argv);

// "1080x1920" -> (1080, 1920); nullopt when malformed or out of range.
std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text);

}  // namespace app
