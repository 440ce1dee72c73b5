#pragma once
// A headless game on its gameplay screen for the benchmarks: classic mode, seed 11, a data
// folder of its own (in the temporary folder, or in `base` when given) that goes with it,
// and helpers to set the board and the tray.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/automation/game_hooks.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "platform/runtime.h"

namespace bench_support {

struct GameplaySession {
  std::string dir;
  std::unique_ptr<app::GameApp> app;
  explicit GameplaySession(std::filesystem::path base = std::filesystem::temp_directory_path()) {
    dir = (base / ("bp-bench-" + std::to_string(::getpid()))).string();
    app::GameApp::Options o;
    o.headless = true;
    o.settings.dataDir = dir;
    o.settings.seed = 11;
    app = std::make_unique<app::GameApp>(o);
    std::string error;
    app->hooks().setMode("classic", error);
    app->hooks().spawnScreen("GamePlay", error);
    frames(90);
  }
  ~GameplaySession() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  platform::Runtime& runtime() { return app->runtime(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app->runtime().step(1.0f / 60);
  }
  // Puts a piece of the named shape into a tray slot of the game.
  void put(int slot, const std::string& name) {
    auto& game = board::GamePlay::instance->game();
    game.setTrayPiece(slot, board::model::ShapeIndex(game.shapes(), name));
    board::BlockTrayManager::instance->showTray(false);
    frames(1);
  }
  // Fills (or empties) a cell of the game and shows it.
  static void fill(int row, int column, bool filled, int colour = 0) {
    const board::model::Cell cell{filled, filled ? colour : -1, 0};
    board::GamePlay::instance->game().setCell({row, column}, cell);
    board::BlockManager::instance->ShowCell({row, column}, cell);
  }
  // Screen pixel of a canvas point given with the top-left origin (as the hooks answer).
  platform::Vec2 pixel(std::pair<float, float> p) {
    return runtime().screen().canvasToScreen(platform::ScreenMetrics::TopLeftToCanvas({p.first, p.second}));
  }
};

}  // namespace bench_support
