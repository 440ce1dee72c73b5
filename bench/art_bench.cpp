// Start-up art: drawing every standard sprite and making every standard sound happen
// before the first frame, so both must stay quick (goals in a Release build: sprites
// well under 200 ms, sounds under 300 ms).

#include <benchmark/benchmark.h>

#include "platform/paint/painter.h"
#include "platform/sprite.h"
#include "shell/art/standard_sounds.h"
#include "shell/art/standard_sprites.h"

namespace {

void BM_RegisterStandardSprites(benchmark::State& state) {
  for (auto _ : state) {
    platform::SpriteLibrary lib;
    shell::art::RegisterStandardSprites(lib);
    benchmark::DoNotOptimize(lib.size());
  }
}
BENCHMARK(BM_RegisterStandardSprites)->Unit(benchmark::kMillisecond);

// A hundred 256 px bevelled blocks, each over a shadow: the painter's heaviest ordinary load.
void BM_HundredLargeBlocksWithShadows(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      platform::Bitmap b(256, 256);
      platform::Painter p(b);
      p.dropShadow({16, 20, 224, 224}, 40, 16, platform::Color(0, 0, 0, 0.4f));
      p.bevelRoundedRect({8, 8, 240, 240}, 40, platform::Color::FromRgb(0x3A86FF));
      benchmark::DoNotOptimize(b.rgba.data());
    }
  }
}
BENCHMARK(BM_HundredLargeBlocksWithShadows)->Unit(benchmark::kMillisecond);

void BM_MakeStandardSounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(shell::art::MakeStandardSounds());
}
BENCHMARK(BM_MakeStandardSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
