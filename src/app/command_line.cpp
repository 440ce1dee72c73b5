#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "platform/paths.h"
#include "platform/settings.h"

namespace app {

std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return std::nullopt;
  return std::make_pair(w, h);
}

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine cl;
  CLI::App cli{"Block Puzzle: drag pieces onto the board, fill rows and columns to clear them.", "blockpuzzle"};
  cli.set_version_flag("--version", std::string("blockpuzzle ") + BLOCKPUZZLE_VERSION);
  cli.add_flag("--headless", cl.headless, "Run without a window on the simulated clock (needs --script)");
  cli.add_option("--script", cl.script, "Automation script to run headless (FILE, or - for standard input)");
  std::string dataDir, seed, screen;
  auto* dataOpt = cli.add_option("--data-dir", dataDir, "Folder for preferences, log and caches");
  auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random source (same seed, same game)");
  auto* screenOpt = cli.add_option("--screen", screen, "Screen size WxH in pixels (headless default 1080x1920)");
  cl.configFile = platform::SettingsFilePath(platform::DefaultConfigDir(platform::kAppName));
  cli.add_option("--config", cl.configFile, "Settings file")->capture_default_str();

  // Every setting can also be given as --key=value.
  std::map<std::string, std::string> values;
  for (const auto& info : platform::Settings::describe()) {
    if (info.key == "data_dir" || info.key == "seed") continue;
    std::string flag = "--" + info.key;
    for (auto& c : flag)
      if (c == '_') c = '-';
    cli.add_option_function<std::string>(flag, [&values, key = info.key](const std::string& v) { values[key] = v; },
                                         info.help + " (default: " + info.defaultValue + ")")
        ->group("Settings");
  }

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    cl.exitCode = cli.exit(e);
    return cl;
  }
  if (dataOpt->count()) cl.dataDir = dataDir;
  if (seedOpt->count()) cl.seed = seed;
  if (screenOpt->count()) {
    if (!ParseScreenSize(screen)) {
      std::cerr << "--screen: expected WxH, for example 1080x1920\n";
      cl.exitCode = 2;
      return cl;
    }
    cl.screen = screen;
  }
  if (cl.headless && cl.script.empty()) {
    std::cerr << "--headless needs --script FILE (or --script - to read commands from standard input)\n";
    cl.exitCode = 2;
    return cl;
  }
  cl.settingOverrides = values;
  if (cl.dataDir) cl.settingOverrides["data_dir"] = *cl.dataDir;
  if (cl.seed) cl.settingOverrides["seed"] = *cl.seed;
  return cl;
}

}  // namespace app
