// One frame of the platform layer: update of a scene of 1,000 objects with 300 running
// tweens and 50 timed calls, and the draw of that scene into the software renderer at
// 720 x 1280. Goals: under 1 ms of update and under 8 ms of software render per frame.
//
// Then the update of real gameplay frames, frame by frame with the median and the 99th
// percentile: an idle frame, a frame of a drag with the hint and the line preview, and the
// frames of a six-line clear. Goal: the busiest under 167 us (1 % of a 60 Hz frame) at p99.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <string>

#include "board/block_manager.h"
#include "board/game_play.h"
#include "disk_load.h"
#include "frame_times.h"
#include "gameplay_session.h"
#include "platform/component.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/sdl/offscreen.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/art/standard_sprites.h"

using namespace platform;

namespace {

struct Ticker : Component {};

// A board-like scene: rows of cells, some labels, tweens and timed calls.
void BuildScene(Runtime& rt) {
  shell::art::RegisterStandardSprites(rt.sprites());
  Object* screen = Object::Create("Screen");
  screen->rect().setAnchors({0, 0}, {1, 1});
  screen->rect().setSizeDelta({0, 0});
  auto* ticker = screen->add<Ticker>();
  int made = 1;
  for (int i = 0; made < 1000; ++i, ++made) {
    Object* o = Object::Create("Block_" + std::to_string(i), screen);
    // 25 x 40 objects of 24 x 24 units fill the canvas the way a busy screen does, each
    // visible once (plus the labels on top).
    o->rect().setSizeDelta({24, 24});
    o->rect().setAnchoredPosition({float(i % 25) * 28 - 336, float(i / 25 % 40) * 30 - 585});
    if (i % 25 == 0) {
      auto* t = o->add<Text>();
      t->setText(std::to_string(i * 10));
      t->setFontSize(16);
    } else {
      o->add<Image>()->setSprite("GAME-block" + std::to_string(1 + i % 6));
    }
    if (i < 300) {
      tween::Scale(*o, 0.8f, 0.5f + float(i % 7) * 0.1f).setLoops(-1, LoopType::Yoyo).setEase(Ease::InOutSine);
    }
  }
  static int ticks = 0;
  for (int i = 0; i < 50; ++i)
    ticker->InvokeRepeating("tick" + std::to_string(i), 0, 0.05f + 0.01f * float(i), [] { ++ticks; });
}

void BM_FrameUpdate(benchmark::State& state) {
  Runtime rt;
  BuildScene(rt);
  rt.step(1.0f / 60);
  for (auto _ : state) rt.step(1.0f / 60);
  state.counters["objects"] = double(rt.liveObjectCount());
  state.counters["tweens"] = double(rt.tweens().activeCount());
  state.counters["timed_calls"] = double(rt.timedCallCount());
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

// Screens keep their panels built and hidden: 450 components under inactive objects that
// have never started, beside 550 active ones.
void BM_FrameUpdateManyInactive(benchmark::State& state) {
  Runtime rt;
  Object* screen = Object::Create("Screen");
  for (int panel = 0; panel < 10; ++panel) {
    Object* hidden = Object::Create("Panel_" + std::to_string(panel), screen);
    hidden->setActive(false);
    for (int i = 0; i < 45; ++i) Object::Create("Item_" + std::to_string(i), hidden)->add<Ticker>();
  }
  for (int i = 0; i < 550; ++i) Object::Create("Shown_" + std::to_string(i), screen)->add<Ticker>();
  rt.step(1.0f / 60);
  for (auto _ : state) rt.step(1.0f / 60);
  state.counters["components"] = double(rt.liveComponentCount());
}
BENCHMARK(BM_FrameUpdateManyInactive)->Unit(benchmark::kMicrosecond);

using bench_support::FrameTimes;
using bench_support::GameplaySession;

// The gameplay screen with nothing moving: the classic board waiting for the player.
void BM_GameplayIdleFrame(benchmark::State& state) {
  GameplaySession g;
  FrameTimes times;
  for (auto _ : state) times.measure(state, [&] { g.runtime().step(1.0f / 60); });
  times.report(state);
  state.counters["components"] = double(g.runtime().liveComponentCount());
}
BENCHMARK(BM_GameplayIdleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Rows 3-5 and columns 3-5 full except their 3 x 3 crossing: a 3 x 3 square dropped there
// completes six lines.
void FillForSixLines() {
  for (auto& c : board::BlockManager::instance->BlockList) {
    bool band = (c.rowId >= 3 && c.rowId <= 5) || (c.columnId >= 3 && c.columnId <= 5);
    bool crossing = c.rowId >= 3 && c.rowId <= 5 && c.columnId >= 3 && c.columnId <= 5;
    GameplaySession::fill(c.rowId, c.columnId, band && !crossing, 1 + (c.rowId + c.columnId) % 5);
  }
}

// Holds the square of slot 0 and returns the pointer pixels that put its anchor on the
// board cells (row, column).
struct HeldSquare {
  platform::Vec2 crossing, corner;  // over the six-line hole; over the empty top-left corner
};
HeldSquare HoldSquare(GameplaySession& g) {
  auto& hooks = g.app->hooks();
  std::string error;
  FillForSixLines();
  g.put(0, "block_square3");
  auto from = hooks.traySlotPoint(0, error);
  g.runtime().input().pointerDown(g.pixel(*from));
  g.frames(15);
  hooks.pointerPressedAt(*from);
  HeldSquare held{g.pixel(hooks.pointerForAnchor(0, *hooks.boardCellPoint(3, 3, error))),
                  g.pixel(hooks.pointerForAnchor(0, *hooks.boardCellPoint(0, 0, error)))};
  g.runtime().input().pointerMove(held.corner);
  g.frames(1);
  return held;
}

// A drag frame: the held square moves between the hole, where it shows its hint and the
// six lines it would clear, and an empty corner, where it shows its hint only.
void BM_GameplayDragFrame(benchmark::State& state) {
  GameplaySession g;
  HeldSquare held = HoldSquare(g);
  FrameTimes times;
  bool overCrossing = false;
  for (auto _ : state) {
    overCrossing = !overCrossing;
    g.runtime().input().pointerMove(overCrossing ? held.crossing : held.corner);
    times.measure(state, [&] { g.runtime().step(1.0f / 60); });
  }
  times.report(state);
}
BENCHMARK(BM_GameplayDragFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every frame from dropping the square into the hole until the six lines are cleared and
// the tray is dealt again; the board is set up again between drops, untimed.
void RunSixLineClears(benchmark::State& state, GameplaySession& g) {
  auto& hooks = g.app->hooks();
  FrameTimes times;
  HeldSquare held = HoldSquare(g);
  bool dropped = false;
  int drops = 0;
  for (auto _ : state) {
    if (!dropped) {
      g.runtime().input().pointerMove(held.crossing);
      g.frames(1);
      g.runtime().input().pointerUp(held.crossing);
      dropped = true;
      ++drops;
    }
    times.measure(state, [&] { g.runtime().step(1.0f / 60); });
    if (!hooks.settling()) {
      g.frames(30);
      held = HoldSquare(g);
      dropped = false;
    }
  }
  times.report(state);
  state.counters["drops"] = drops;
}

void BM_GameplaySixLineClearFrames(benchmark::State& state) {
  GameplaySession g;
  RunSixLineClears(state, g);
}
BENCHMARK(BM_GameplaySixLineClearFrames)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same with the data folder on a real disk ($BLOCKPUZZLE_BENCH_DIR, else the current
// folder) beside a thread that writes that disk and calls fdatasync in a loop: every move
// is saved, and no frame may wait for the disk.
void BM_GameplaySixLineClearFramesBesideDiskLoad(benchmark::State& state) {
  const char* env = std::getenv("BLOCKPUZZLE_BENCH_DIR");
  const std::filesystem::path base = env && *env ? std::filesystem::path(env) : std::filesystem::current_path();
  GameplaySession g(base);
  bench_support::DiskLoad load(base / ("bp-bench-load-" + std::to_string(::getpid())));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the load build up
  const long syncsBefore = load.syncs();
  RunSixLineClears(state, g);
  state.counters["load_fdatasyncs"] = double(load.syncs() - syncsBefore);
}
BENCHMARK(BM_GameplaySixLineClearFramesBesideDiskLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

void BM_FrameSoftwareRender(benchmark::State& state) {
  Runtime rt;
  rt.screen().setSize(720, 1280);
  BuildScene(rt);
  rt.step(1.0f / 60);
  OffscreenTarget target(720, 1280);
  DrawList list;
  for (auto _ : state) {
    BuildDrawList(rt.root(), list);
    target.render(list, rt.screen(), Color::FromRgb(0x1B1D2A), Color::Black());
  }
  state.counters["commands"] = double(list.commands.size());
}
BENCHMARK(BM_FrameSoftwareRender)->Unit(benchmark::kMillisecond);

// The same objects piled up five deep at 64 x 64 units: what overdraw costs the software
// renderer, which blends every covered pixel of every layer.
void BM_FrameSoftwareRenderOverdraw(benchmark::State& state) {
  Runtime rt;
  rt.screen().setSize(720, 1280);
  BuildScene(rt);
  for (auto& c : rt.root().find("Screen")->getAllInChildren<Image>()) {
    Object& o = c->object();
    int i = o.siblingIndex();
    o.rect().setSizeDelta({64, 64});
    o.rect().setAnchoredPosition({float(i % 10) * 70 - 315, float(i / 10 % 18) * 70 - 600});
  }
  rt.step(1.0f / 60);
  OffscreenTarget target(720, 1280);
  DrawList list;
  for (auto _ : state) {
    BuildDrawList(rt.root(), list);
    target.render(list, rt.screen(), Color::FromRgb(0x1B1D2A), Color::Black());
  }
}
BENCHMARK(BM_FrameSoftwareRenderOverdraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
