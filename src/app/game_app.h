#pragma once
// Wiring of the whole game: the runtime with its preference store, log, pictures, sounds
// and layouts, the persistent objects, and the hooks that automation uses. The window
// and the headless runner both drive one of these.

#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace platform {
class Runtime;
}

namespace app {

class GameHooks;

class GameApp {
 public:
  struct Options {
    platform::Settings settings;
    bool headless = false;
    int screenWidth = 1080, screenHeight = 1920;  // pixels of the screen the canvas fills
  };

  explicit GameApp(Options options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  platform::Runtime& runtime() { return *runtime_; }
  GameHooks& hooks() { return *hooks_; }
  const Options& options() const { return options_; }
  const std::string& assetsDir() const { return assetsDir_; }
  // The data, state and cache folders of this run (platform::FoldersFor).
  const platform::RunFolders& folders() const { return folders_; }

  // Colours behind the canvas and beside it (the letterbox), following the theme.
  platform::Color background() const;
  platform::Color letterbox() const;

  // Opens the first screen of a run.
  void start();

 private:
  Options options_;
  platform::RunFolders folders_;
  std::string assetsDir_;
  std::unique_ptr<platform::Runtime> runtime_;
  std::unique_ptr<GameHooks> hooks_;
};

}  // namespace app
