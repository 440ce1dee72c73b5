/*
 * Holds one stream for the whole process, restarted by SeedGames and moved on one step by each
 * NextGameSeed.
 */
#include "board/game_seeds.h"

#include "board/model/random_stream.h"

namespace board {

namespace {
model::RandomStream& Seeds() {
  static model::RandomStream seeds(0x5EED);
  return seeds;
}
}  // namespace

void SeedGames(uint64_t runSeed) { Seeds() = model::RandomStream(runSeed ^ 0x6A09E667F3BCC908ull); }

uint64_t NextGameSeed() { return Seeds().next(); }

}  // namespace board
