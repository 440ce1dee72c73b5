// The gameplay frame (half-full board, tray, top bar) drawn through SDL's OpenGL renderer
// on the offscreen video driver, against a bare SDL2 loop that draws the same quads with
// one texture in one SDL_RenderGeometry call: the floor for this frame on this renderer.
// The frame is also drawn the way the window drew it before the atlases (a texture per
// sprite, a call per quad), and by the software renderer. After the table come the ratios
// to the bare loop, in real time and in the main thread's CPU time; the goal is 1.3 or less.
// Sizes: the window's default (540 x 960) and the headless runner's (1080 x 1920).
//
// Every GL frame ends with a one-pixel read-back: llvmpipe rasterises on other threads and
// may put off queued work, or drop it when the next frame clears, so without it the bare
// loop measures next to nothing. Real time therefore includes the rasterising; the CPU time is the main thread's.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameplay_session.h"
#include "board/block_manager.h"
#include "board/game_play.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/renderer.h"

namespace {

// The real gameplay screen, built headless, with a checkerboard of filled cells.
struct Gameplay : bench_support::GameplaySession {
  platform::DrawList list;

  Gameplay() {
    for (auto& c : board::BlockManager::instance->BlockList)
      if ((c.rowId + c.columnId) % 2 == 0) fill(c.rowId, c.columnId, true, (c.rowId + c.columnId) % 6);
    frames(1);
    platform::BuildDrawList(runtime().root(), list);
  }

  int quadCount() const {
    int n = 0;
    for (const auto& cmd : list.commands)
      n += cmd.kind == platform::DrawCommand::Kind::Text ? 1 : int(cmd.indices.size() / 6);
    return n;
  }
};

Gameplay& Scene() {
  static Gameplay scene;
  return scene;
}

// The benchmark's screen: its two arguments are the width and height in pixels.
platform::ScreenMetrics ScreenOf(const benchmark::State& state) {
  platform::ScreenMetrics screen;
  screen.setSize(int(state.range(0)), int(state.range(1)));
  return screen;
}

// The window's default size and the headless runner's.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime();
}

// A hidden window on the offscreen driver with an accelerated renderer (OpenGL on Mesa).
struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string name;

  GlWindow(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) name = info.name;
  }
  ~GlWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Waits for the frame to be rasterised, then shows it.
  void finish() {
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_RenderPresent(renderer);
  }
};

void GlGameplayFrame(benchmark::State& state, platform::SdlRenderer::Path path) {
  Gameplay& scene = Scene();
  const platform::ScreenMetrics screen = ScreenOf(state);
  GlWindow gl(screen.width(), screen.height());
  if (!gl.renderer) return state.SkipWithError("no accelerated renderer on the offscreen driver");
  platform::SdlRenderer painter(gl.renderer, {.path = path});
  for (auto _ : state) {
    painter.render(scene.list, screen, scene.app->background(), scene.app->letterbox());
    gl.finish();
  }
  state.SetLabel(gl.name);
  state.counters["quads"] = scene.quadCount();
  state.counters["commands"] = double(scene.list.commands.size());
  state.counters["calls"] = painter.drawCallsLastFrame();
}

// The window's path: sprite atlases, runs of quads joined into few calls.
void BM_GlGameplayFrame(benchmark::State& state) { GlGameplayFrame(state, platform::SdlRenderer::Path::Batched); }
BENCHMARK(BM_GlGameplayFrame)->Apply(Sizes);

// The way the window drew before the atlases: a texture per sprite, a call per quad.
void BM_GlGameplayFramePerSprite(benchmark::State& state) {
  GlGameplayFrame(state, platform::SdlRenderer::Path::PerSprite);
}
BENCHMARK(BM_GlGameplayFramePerSprite)->Apply(Sizes);

// The same quads (text runs included, as upright boxes of their text's size) in one
// call with one texture: what the frame would cost with perfect batching.
void BM_GlBareQuads(benchmark::State& state) {
  Gameplay& scene = Scene();
  const platform::ScreenMetrics screen = ScreenOf(state);
  GlWindow gl(screen.width(), screen.height());
  if (!gl.renderer) return state.SkipWithError("no accelerated renderer on the offscreen driver");
  float s = screen.scale();
  platform::Vec2 off = screen.offset();
  platform::SdlRenderer measurer(gl.renderer);
  std::vector<SDL_Vertex> triangles;
  auto add = [&](platform::Vec2 p, platform::Vec2 uv) {
    triangles.push_back({{p.x * s + off.x, p.y * s + off.y}, {255, 255, 255, 200}, {uv.x, uv.y}});
  };
  const platform::Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& cmd : scene.list.commands) {
    if (cmd.kind == platform::DrawCommand::Kind::Text) {
      // The text's own size, centred in its rectangle: the area the frame really fills.
      platform::Vec2 size = measurer.measureText(cmd.text, screen);
      platform::Vec2 mid = (cmd.text.corners[0] + cmd.text.corners[2]) / 2;
      for (int i : {0, 1, 2, 0, 2, 3}) add(mid + (corners[i] - platform::Vec2{0.5f, 0.5f}) * size, corners[i]);
      continue;
    }
    for (int i : cmd.indices) add(cmd.vertices[size_t(i)].position, cmd.vertices[size_t(i)].uv);
  }
  SDL_Texture* texture = SDL_CreateTexture(gl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 128, 128);
  std::vector<Uint32> pixels(128 * 128, 0xC0A0B0C0);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), 128 * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(gl.renderer, 0x1B, 0x1D, 0x2A, 255);
    SDL_RenderClear(gl.renderer);
    SDL_RenderGeometry(gl.renderer, texture, triangles.data(), int(triangles.size()), nullptr, 0);
    gl.finish();
  }
  SDL_DestroyTexture(texture);
  state.SetLabel(gl.name);
  state.counters["quads"] = double(triangles.size() / 6);
}
BENCHMARK(BM_GlBareQuads)->Apply(Sizes);

void BM_SoftwareGameplayFrame(benchmark::State& state) {
  Gameplay& scene = Scene();
  const platform::ScreenMetrics screen = ScreenOf(state);
  platform::OffscreenTarget target(screen.width(), screen.height());
  for (auto _ : state) target.render(scene.list, screen, scene.app->background(), scene.app->letterbox());
  state.counters["quads"] = scene.quadCount();
}
BENCHMARK(BM_SoftwareGameplayFrame)->Apply(Sizes);

// The usual table, then the GL frame as a multiple of the bare loop.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark; a single run stands for itself.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
        times_[run.run_name.args][run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& [size, times] : times_) {
      Times gl = times["BM_GlGameplayFrame"], bare = times["BM_GlBareQuads"];
      Times perSprite = times["BM_GlGameplayFramePerSprite"], sw = times["BM_SoftwareGameplayFrame"];
      if (bare.real <= 0) continue;
      if (gl.real > 0)
        std::printf("%s: GL gameplay frame / bare SDL2 loop = %.2f x real time, %.2f x main-thread CPU (goal: 1.3 x)\n",
                    size.c_str(), gl.real / bare.real, gl.cpu / bare.cpu);
      if (perSprite.real > 0)
        std::printf("%s: per-sprite GL frame / bare SDL2 loop = %.2f x real time, %.2f x main-thread CPU\n",
                    size.c_str(), perSprite.real / bare.real, perSprite.cpu / bare.cpu);
      if (sw.real > 0) std::printf("%s: software frame / bare SDL2 loop = %.2f x real time\n", size.c_str(), sw.real / bare.real);
    }
  }

 private:
  struct Times {
    double real = 0, cpu = 0;
  };
  std::map<std::string, std::map<std::string, Times>> times_;  // by size, then by benchmark
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
