// The board's hot paths: one fit test on a half-full board with three 5-cell pieces, and
// one whole placement (drop to the end of the line check) on the simulated clock.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "gameplay_session.h"
#include "app/game_app.h"
#include "app/automation/game_hooks.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/sdl/offscreen.h"
#include "platform/runtime.h"
#include "platform/widgets/image.h"

namespace {

using Game = bench_support::GameplaySession;

void BM_FitTestHalfFullBoard(benchmark::State& state) {
  Game g;
  // A checkerboard of filled cells in the upper half: half the board, no line complete.
  for (auto& c : board::BlockManager::instance->BlockList)
    if (c.rowId < 9 && (c.rowId + c.columnId) % 2 == 0 && c.rowId * 9 + c.columnId < 81 / 2 * 2)
      Game::fill(c.rowId, c.columnId, true);
  g.put(0, "block_line5h");
  g.put(1, "block_corner5_tl");
  g.put(2, "block_line5v");
  auto& play = *board::GamePlay::instance;
  // Nothing fits: the first test ends the game; the game-over sequence is not measured.
  play.CheckForRestObjectPlacing();
  for (auto _ : state) play.CheckForRestObjectPlacing();
}
BENCHMARK(BM_FitTestHalfFullBoard)->Unit(benchmark::kMicrosecond);

// Drop a one-cell piece that completes a row, and run frames until the move is over.
void BM_WholePlacement(benchmark::State& state) {
  Game g;
  auto& rt = g.app->runtime();
  auto& hooks = g.app->hooks();
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& c : board::BlockManager::instance->BlockList) Game::fill(c.rowId, c.columnId, c.rowId == 4 && c.columnId != 4, 1);
    g.put(0, "block_1x1");
    auto from = hooks.traySlotPoint(0, error);
    auto cell = hooks.boardCellPoint(4, 4, error);
    auto px = [&](std::pair<float, float> p) {
      return rt.screen().canvasToScreen(platform::ScreenMetrics::TopLeftToCanvas({p.first, p.second}));
    };
    rt.input().pointerDown(px(*from));
    g.frames(15);
    hooks.pointerPressedAt(*from);
    auto target = hooks.pointerForAnchor(0, *cell);
    rt.input().pointerMove(px(target));
    g.frames(1);
    state.ResumeTiming();
    rt.input().pointerUp(px(target));
    int n = 0;
    do {
      rt.step(1.0f / 60);
      ++n;
    } while (hooks.settling() && n < 600);
    state.counters["frames"] = n;
  }
}
BENCHMARK(BM_WholePlacement)->Unit(benchmark::kMicrosecond)->Iterations(50);

// A whole gameplay frame (half-full board, tray, top bar) drawn by the software renderer
// at the headless default of 1080 x 1920.
void BM_GameplayFrameSoftwareRender(benchmark::State& state) {
  Game g;
  for (auto& c : board::BlockManager::instance->BlockList)
    if ((c.rowId + c.columnId) % 2 == 0) Game::fill(c.rowId, c.columnId, true, (c.rowId + c.columnId) % 6);
  g.frames(1);
  auto& rt = g.app->runtime();
  platform::OffscreenTarget target(rt.screen().width(), rt.screen().height());
  platform::DrawList list;
  for (auto _ : state) {
    platform::BuildDrawList(rt.root(), list);
    target.render(list, rt.screen(), g.app->background(), g.app->letterbox());
  }
  state.counters["commands"] = double(list.commands.size());
}
BENCHMARK(BM_GameplayFrameSoftwareRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
