// The game's entry point: a window by default, the headless automation runner with
// --headless --script, and the replay check with --replay (the rules alone, before any
// settings, data folder or SDL).

#include <fstream>
#include <iostream>
#include <optional>

#include "app/automation/script_runner.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/replay_command.h"
#include "platform/i18n.h"
#include "platform/folder_lock.h"
#include "platform/graphic.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/net/http_client.h"
#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/window_app.h"
#include "platform/settings.h"
#include "shell/art/app_icon.h"

namespace {

int RunHeadless(app::GameApp& game, const std::string& script) {
  platform::Runtime& rt = game.runtime();
  auto screenshot = [&](const std::string& path, std::string& error) {
    platform::OffscreenTarget target(rt.screen().width(), rt.screen().height());
    if (!target.valid()) {
      error = "screenshot: no software renderer";
      return false;
    }
    platform::DrawList list;
    platform::BuildDrawList(rt.root(), list);
    target.render(list, rt.screen(), game.background(), game.letterbox());
    if (!target.savePng(path)) {
      error = "screenshot: could not write " + path;
      return false;
    }
    return true;
  };
  app::ScriptRunner runner(rt, game.hooks(), screenshot, std::cout, std::cerr);
  game.start();
  rt.step(1.0f / 60);
  if (script == "-") return runner.run(std::cin);
  std::ifstream in(script);
  if (!in) {
    std::cerr << "cannot open script " << script << "\n";
    return 2;
  }
  return runner.run(in);
}

int RunWindow(app::GameApp& game, int width, int height, bool sizeGiven) {
  platform::SdlWindowApp::Options opts;
  opts.width = width;
  opts.height = height;
  opts.sizeGiven = sizeGiven;
  opts.placementFile = platform::WindowPlacementPath(game.folders().state);
  const std::string& fullscreen = game.options().settings.fullscreen;
  if (fullscreen != "auto") opts.fullscreen = fullscreen == "true";
  opts.icon = shell::art::PaintAppIcon(64);  // the same picture as the installed icon files
  platform::SdlWindowApp window(game.runtime(), opts);
  window.setBackground([&game] { return game.background(); });
  window.setLetterbox([&game] { return game.letterbox(); });
  // The network library opens once the first screen is up (see HoldLibraryOpen).
  platform::net::HoldLibraryOpen();
  window.onFirstScreen([] { platform::net::ReleaseLibraryOpen(); });
  if (!window.open()) return 1;
  // The window shows its colours at once; the first screen is built after that, and its
  // pictures are painted beside the first frames, not in them.
  window.presentSplash();
  game.runtime().sprites().paintAheadInBackground();
  game.start();
  return window.run();
}

// Exit status of a copy that finds the data folder in use by another.
constexpr int kExitAlreadyRunning = 3;

}  // namespace

int main(int argc, char** argv) {
  // Last of all (after the game is gone): the network worker ends before the exit tears
  // down the libraries it may still be opening.
  struct StopNetworkLast {
    ~StopNetworkLast() { platform::net::StopHttp(); }
  } stopNetworkLast;
  app::CommandLine cl = app::ParseCommandLine(argc, argv);
  if (cl.exitCode >= 0) return cl.exitCode;
  if (cl.replay) return app::RunReplayCommand(*cl.replay, cl.checkScore, std::cout, std::cerr);

  app::GameApp::Options options;
  options.headless = cl.headless;
  options.settings = platform::Settings::Load(cl.configFile, cl.settingOverrides);
  const platform::Settings defaults;
  int width, height;
  bool sizeGiven = true;  // by the player: a window opens at that size, not the one it was left at
  if (cl.screen) {
    std::tie(width, height) = *app::ParseScreenSize(*cl.screen);
  } else if (options.settings.screenWidth != defaults.screenWidth ||
             options.settings.screenHeight != defaults.screenHeight) {
    width = options.settings.screenWidth, height = options.settings.screenHeight;
  } else if (cl.headless) {
    width = 1080, height = 1920;
  } else {
    width = 540, height = 960;  // fits a laptop screen; the canvas scales to any size
    sizeGiven = false;
  }
  options.screenWidth = width;
  options.screenHeight = height;

  // One copy per data folder: a second one would overwrite the first one's progress with
  // its own older view of the store.
  std::optional<platform::FolderLock> folderLock;
  if (platform::EnsureDir(options.settings.dataDir)) {
    std::string why;
    bool heldElsewhere = false;
    folderLock = platform::FolderLock::Acquire(options.settings.dataDir, why, heldElsewhere);
    if (!folderLock && heldElsewhere) {
      std::cerr << "blockpuzzle: " << why << "; close it first.\n";
      if (!cl.headless) {
        // The box speaks the player's language; the game itself never starts to choose it.
        platform::SelectLanguage(options.settings.language);
        platform::ShowErrorMessage(platform::Tr("Block Puzzle is already running"),
                                   std::string(platform::Tr("The game is already running. Close it before starting it again.")) +
                                       "\n\n(" + why + ")");
      }
      return kExitAlreadyRunning;
    }
    // A folder where no lock file can be made (read-only) cannot be written either: the
    // store says so itself, and two copies cannot overwrite each other there.
    if (!folderLock) std::cerr << "blockpuzzle: " << why << "; going on without the folder lock\n";
  }

  app::GameApp game(options);
  return cl.headless ? RunHeadless(game, cl.script) : RunWindow(game, width, height, sizeGiven);
}
