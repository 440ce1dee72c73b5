/*
 * Builds the option table, parses the arguments with CLI11 and hands back a CommandLine that is
 * either ready to use or carries an exit status. Each entry of the settings table becomes a flag
 * whose text is first only collected, then tried on a Settings object after parsing, so a bad
 * value ends the run with a usage error. Parsing comes first, then the checks of screen size,
 * headless mode and settings; the first one to fail returns at once. A caller must look at
 * exitCode before any other field, since an early return leaves the rest partly filled.
 */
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

// The help's sections, in the order a player reads them. Every option names its section with
// CLI11's group; the settings take theirs from the settings table.
constexpr const char* kPlaying = "Playing";
constexpr const char* kOnline = "Online services and promotion";
constexpr const char* kDeveloper = "Developer and testing";
constexpr const char* kInformation = "Information";

// Maps a table entry's group to the section title that make_help compares with, so both sides must
// use the same constants. The return after the switch gives a value outside the enumerators a
// section too.
const char* GroupName(platform::SettingGroup group) {
  switch (group) {
    case platform::SettingGroup::playing: return kPlaying;
    case platform::SettingGroup::online: return kOnline;
    case platform::SettingGroup::developer: return kDeveloper;
  }
  return kDeveloper;
}

// The default as the player meets it. The screen keys stand for the remembered window (or
// 540 x 960 the first time) and 1080 x 1920 headless, unless set.
std::string ShownDefault(const platform::SettingInfo& info) {
  // These texts are for display only and are never parsed as values. They replace the table's
  // default because the size used depends on the mode and the remembered window.
  if (info.key == "screen_width") return "as last time (540 at first), 1080 headless";
  if (info.key == "screen_height") return "as last time (960 at first), 1920 headless";
  return info.defaultValue.empty() ? "(empty)" : info.defaultValue;
}

// --help as sections of options; each option as its flag and value, then its description,
// each line indented (a setting's description ends with its key and default).
class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(std::string settingsNote) : settingsNote_(std::move(settingsNote)) {}

  // Walks the four sections in a fixed order and asks CLI11 for the options of each. An option
  // whose group is none of the four is left out of the help, so a new section must be added to
  // this list as well.
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override {
    std::ostringstream out;
    out << app->get_description() << "\n\nUsage: " << name << " [OPTIONS]\n\n" << settingsNote_ << "\n";
    for (const char* group : {kPlaying, kOnline, kDeveloper, kInformation}) {
      out << "\n" << group << ":\n";
      for (const CLI::Option* opt : app->get_options([&](const CLI::Option* o) { return o->get_group() == group; })) {
        // Takes the first long name, so each option needs one: "-h,--help" is listed as --help
        // alone.
        out << "  --" << opt->get_lnames().front();
        // Flags such as --headless have type size 0 and print no value name.
        if (opt->get_type_size() != 0 && !opt->get_type_name().empty()) out << " " << opt->get_type_name();
        out << "\n";
        // Descriptions may hold several lines; splitting them here gives each the same indent.
        std::istringstream lines(opt->get_description());
        for (std::string line; std::getline(lines, line);) out << "      " << line << "\n";
      }
    }
    return out.str();
  }

 private:
  std::string settingsNote_;
};

int UsageError(const std::string& message) {
  std::cerr << message << "\n" << kHint << "\n";
  return kUsageError;
}

}  // namespace

// Registration and the bad-value message both go through this, so an error names the flag exactly
// as it is typed.
std::string SettingFlag(const std::string& key) {
  std::string flag = "--" + key;
  for (char& c : flag)
    if (c == '_') c = '-';
  return flag;
}

std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text) {
  // The fourth conversion exists only to catch trailing text. "1080x1920" fills three fields and
  // passes, "1080x1920p" fills four and "1080x" two, so both of those are refused.
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  // Both limits are inclusive, and each side is tested separately.
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return std::nullopt;
  return std::make_pair(w, h);
}

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine cl;
  CLI::App cli{"Block Puzzle: drag pieces onto the board, fill rows and columns to clear them.\n"
               "Opens a window; --headless runs the game on a simulated clock from a script;\n"
               "--replay plays a recorded game again through the rules and prints how it ended.",
               "blockpuzzle"};
  // Set before the options are added, because the help note and the --config description both
  // quote this default path. Parsing --config then overwrites it.
  cl.configFile = platform::SettingsFilePath(platform::DefaultConfigDir(platform::kAppName));
  cli.formatter(std::make_shared<HelpFormatter>(
      "Every setting below with a key is also a `key = value` line of the settings file\n(" + cl.configFile +
      ", or --config FILE); a flag wins over the file."));

  std::string screen;
  auto* screenOpt = cli.add_option("--screen", screen, "window or headless screen size in pixels, e.g. 1080x1920")
                        ->type_name("WxH")
                        ->group(kPlaying);
  cli.add_option("--config", cl.configFile, "settings file (a missing one is fine)\ndefault: " + cl.configFile)
      ->type_name("FILE")
      ->group(kPlaying);

  // Every setting is also a flag, in the help section its table entry names.
  std::map<std::string, std::string> values;
  for (const platform::SettingInfo& info : platform::Settings::describe()) {
    // The callback keeps a reference to the map, which must outlive parsing, but its own copy of
    // the key. Only flags actually given reach the map, so an absent one cannot override the
    // settings file.
    cli.add_option_function<std::string>(
           SettingFlag(info.key), [&values, key = info.key](const std::string& v) { values[key] = v; },
           info.help + "\nkey: " + info.key + "   default: " + ShownDefault(info))
        ->type_name(info.valueName)
        ->group(GroupName(info.group));
  }

  cli.add_flag("--headless", cl.headless, "run without a window on the simulated clock (needs --script)")
      ->group(kDeveloper);
  cli.add_option("--script", cl.script, "automation script to run headless (FILE, or - for standard input)")
      ->type_name("FILE")
      ->group(kDeveloper);
  std::string replay;
  // The two exclusions are looked up by name, so --headless and --script must already be
  // registered at this point. CLI11 reports a forbidden combination as a parse error.
  auto* replayOpt =
      cli.add_option("--replay", replay, "replay a recorded game without a window; print its mode, score, moves and end")
          ->type_name("FILE")
          ->excludes("--headless")
          ->excludes("--script")
          ->group(kDeveloper);
  int checkScore = 0;
  auto* checkOpt = cli.add_option("--check", checkScore, "with --replay: exit 1 unless the replay scores SCORE")
                       ->type_name("SCORE")
                       ->needs(replayOpt)
                       ->group(kDeveloper);
  cli.set_help_flag("-h,--help", "print this help and exit")->group(kInformation);
  cli.set_version_flag("--version", std::string("blockpuzzle ") + BLOCKPUZZLE_VERSION, "print the version and exit")
      ->group(kInformation);

  try {
    // CLI11 signals help, version and bad usage alike by throwing; exit() prints the matching text
    // and returns its status. Any nonzero status is folded into kUsageError.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with status 0.
    int status = cli.exit(e);
    cl.exitCode = status == 0 ? 0 : kUsageError;
    return cl;
  }

  // Presence is judged by count(), not by value, so "--check 0" still asks for a score of 0.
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
    // A fresh object for each value tests it alone, whatever the other flags hold. Nothing is
    // applied to the game here.
    platform::Settings check;
    std::string problem;
    if (!check.set(key, value, &problem)) {
      // A secret setting's value is kept out of the message, which goes to standard error.
      std::string shown = platform::Settings::IsSecret(key) ? "" : " '" + value + "'";
      cl.exitCode = UsageError(SettingFlag(key) + ": bad value" + shown + " (" + problem + ")");
      return cl;
    }
  }
  // Reached only when every value was accepted; exitCode is still -1, which tells the caller to go
  // on.
  cl.settingOverrides = values;
  return cl;
}

}  // namespace app
