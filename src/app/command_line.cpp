#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "platform/paths.h"
#include "platform/settings.h"

namespace app {
namespace {

constexpr const char* kHint = "Run with --help for more information.";

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What kind of value a setting takes, for the help text only; a new key falls back to TEXT.
std::string ValueName(const platform::SettingInfo& info) {
  const std::string& key = info.key;
  if (EndsWith(key, "_dir")) return "DIR";
  if (EndsWith(key, "_url") || EndsWith(key, "_server") || EndsWith(key, "_base")) return "URL";
  if (EndsWith(key, "_rate")) return "0..1";
  if (key == "seed" || key.rfind("screen_", 0) == 0) return "N";
  if (info.defaultValue == "true" || info.defaultValue == "false") return "BOOL";
  if (EndsWith(key, "_packages")) return "LIST";
  return "TEXT";
}

// The default as the player meets it. The screen keys stand for the mode's own size unless
// set (main.cpp: 540 x 960 in a window, 1080 x 1920 headless).
std::string ShownDefault(const platform::SettingInfo& info) {
  if (info.key == "screen_width") return "540 in a window, 1080 headless";
  if (info.key == "screen_height") return "960 in a window, 1920 headless";
  return info.defaultValue.empty() ? "(empty)" : info.defaultValue;
}

// The settings part of --help: each setting's flag, what it does, its settings-file key
// and its default (secret ones as "<set>").
std::string SettingsHelp(const std::string& configFile) {
  std::ostringstream out;
  out << "Settings: each is a flag and a `key = value` line of the settings file\n"
      << "(" << configFile << ", or --config FILE); a flag wins over the file.\n";
  for (const platform::SettingInfo& info : platform::Settings::describe()) {
    out << "  " << SettingFlag(info.key) << " " << ValueName(info) << "\n"
        << "      " << info.help << "\n"
        << "      key: " << info.key << "   default: " << ShownDefault(info) << "\n";
  }
  return out.str();
}

int UsageError(const std::string& message) {
  std::cerr << message << "\n" << kHint << "\n";
  return kUsageError;
}

}  // namespace

std::string SettingFlag(const std::string& key) {
  std::string flag = "--" + key;
  for (char& c : flag)
    if (c == '_') c = '-';
  return flag;
}

std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return std::nullopt;
  return std::make_pair(w, h);
}

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine cl;
  CLI::App cli{"Block Puzzle: drag pieces onto the board, fill rows and columns to clear them.\n"
               "Opens a window; --headless runs the game on a simulated clock from a script;\n"
               "--replay plays a recorded game again through the rules and prints how it ended.",
               "blockpuzzle"};
  cli.set_help_flag("-h,--help", "Print this help and exit");
  cli.set_version_flag("--version", std::string("blockpuzzle ") + BLOCKPUZZLE_VERSION,
                       "Print the version and exit");
  cli.add_flag("--headless", cl.headless, "Run without a window on the simulated clock (needs --script)");
  cli.add_option("--script", cl.script, "Automation script to run headless (FILE, or - for standard input)")
      ->type_name("FILE");
  std::string replay;
  auto* replayOpt =
      cli.add_option("--replay", replay,
                     "Replay a recorded game (FILE) without a window; print its mode, score, moves and end")
          ->type_name("FILE")
          ->excludes("--headless")
          ->excludes("--script");
  int checkScore = 0;
  auto* checkOpt = cli.add_option("--check", checkScore, "With --replay: exit 1 unless the replay scores SCORE")
                       ->type_name("SCORE")
                       ->needs(replayOpt);
  std::string screen;
  auto* screenOpt =
      cli.add_option("--screen", screen, "Screen size in pixels, e.g. 1080x1920 (both screen settings at once)")
          ->type_name("WxH");
  cl.configFile = platform::SettingsFilePath(platform::DefaultConfigDir(platform::kAppName));
  cli.add_option("--config", cl.configFile, "Settings file (missing is fine)")->type_name("FILE")->capture_default_str();

  // Every setting is also a flag; they are listed by SettingsHelp, in their own format.
  std::map<std::string, std::string> values;
  for (const platform::SettingInfo& info : platform::Settings::describe()) {
    cli.add_option_function<std::string>(
           SettingFlag(info.key), [&values, key = info.key](const std::string& v) { values[key] = v; }, info.help)
        ->group("");
  }
  cli.footer(SettingsHelp(cl.configFile));

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with status 0.
    int status = cli.exit(e);
    cl.exitCode = status == 0 ? 0 : kUsageError;
    return cl;
  }

  if (replayOpt->count()) cl.replay = replay;
  if (checkOpt->count()) cl.checkScore = checkScore;
  if (screenOpt->count()) {
    if (!ParseScreenSize(screen)) {
      cl.exitCode = UsageError("--screen: expected WxH between 16 and 8192, for example 1080x1920, not '" + screen + "'");
      return cl;
    }
    cl.screen = screen;
  }
  if (cl.headless && cl.script.empty()) {
    cl.exitCode = UsageError("--headless needs --script FILE (or --script - to read commands from standard input)");
    return cl;
  }
  // A value the game cannot use is refused here rather than silently replaced by the default.
  for (const auto& [key, value] : values) {
    platform::Settings check;
    std::string problem;
    if (!check.set(key, value, &problem)) {
      std::string shown = platform::Settings::IsSecret(key) ? "" : " '" + value + "'";
      cl.exitCode = UsageError(SettingFlag(key) + ": bad value" + shown + " (" + problem + ")");
      return cl;
    }
  }
  cl.settingOverrides = values;
  return cl;
}

}  // namespace app
