// One frame of the platform layer: update of a scene of 1,000 objects with 300 running
// tweens and 50 timed calls, and the draw of that scene into the software renderer at
// 720 x 1280. Goals: under 1 ms of update and under 8 ms of software render per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/component.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/paint/standard_sprites.h"
#include "platform/runtime.h"
#include "platform/sdl/offscreen.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

using namespace platform;

namespace {

struct Ticker : Component {};

// A board-like scene: rows of cells, some labels, tweens and timed calls.
void BuildScene(Runtime& rt) {
  RegisterStandardSprites(rt.sprites());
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
