#pragma once
// Where each new game's seed comes from: a stream of its own, started from the run's seed
// (--seed), so that adverts, promotion picks and effects drawing from the shared random
// source never change a game's pieces.

#include <cstdint>

namespace board {

void SeedGames(uint64_t runSeed);
uint64_t NextGameSeed();

}  // namespace board
