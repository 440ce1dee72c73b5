// The board model's hot paths without any screen: the fit test that ends a game, whole
// games played by a simple player, and playing a recorded 200-move game again.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "board/model/game.h"
#include "board/model/replay.h"
#include "board/model/rules.h"

namespace {

namespace model = board::model;

int SquareShape(const char* name) {
  const int index = model::ShapeIndex(model::SquareShapes(), name);
  if (index < 0) std::abort();
  return index;
}

// The first slot and the first cell (row by row) where a piece fits.
bool PlayFirstFit(model::Game& game) {
  const auto move = model::FirstFit(game.grid(), game.shapes(), game.tray());
  return move && game.place(move->slot, move->at).has_value();
}

// The placement that clears the most lines, then the snuggest one (most sides against a
// filled cell or the edge): a player that lasts hundreds of moves.
bool PlayClearingLines(model::Game& game) {
  const model::Grid& grid = game.grid();
  int bestSlot = -1, bestValue = -1;
  model::CellPos best;
  for (int slot = 0; slot < 3; ++slot) {
    const model::Shape* shape = game.pieceIn(slot);
    if (!shape) continue;
    for (model::CellPos p : grid.cells()) {
      if (!model::Fits(grid, *shape, p)) continue;
      int value = 1000 * int(model::LinesCompletedBy(grid, *shape, p).size());
      for (model::CellPos d : shape->cells) {
        const int row = p.row + d.row, column = p.column + d.column;
        value += !grid.isFree(row + 1, column) + !grid.isFree(row - 1, column) + !grid.isFree(row, column + 1) +
                 !grid.isFree(row, column - 1);
      }
      if (value > bestValue) bestValue = value, bestSlot = slot, best = p;
    }
  }
  return bestSlot >= 0 && game.place(bestSlot, best).has_value();
}

// The game-over test on a checkerboard (41 of 81 cells filled, no line full) with three
// 5-cell pieces: none fits, so every piece is tried on every cell, the worst case.
void BM_AnyFitsHalfFullBoard(benchmark::State& state) {
  model::Grid grid(model::BoardShape::square);
  for (model::CellPos p : grid.cells())
    if ((p.row + p.column) % 2 == 0) grid.at(p) = model::Cell{true, 0, 0};
  const model::Tray tray = {SquareShape("block_line5h"), SquareShape("block_corner5_tl"), SquareShape("block_line5v")};
  if (model::AnyFits(grid, model::SquareShapes(), tray)) std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(model::AnyFits(grid, model::SquareShapes(), tray));
  state.counters["filled"] = grid.filledCount();
}
BENCHMARK(BM_AnyFitsHalfFullBoard);

// Whole games (deal, fit test, placement, line clear, bombs where the mode has them) played
// to their end by the first-fit player, a new seed each game; items are placements.
void BM_WholeGameFirstFit(benchmark::State& state) {
  const auto mode = shell::GameMode(state.range(0));
  uint64_t seed = 1;
  int64_t placements = 0;
  for (auto _ : state) {
    model::Game game(mode, seed++);
    while (PlayFirstFit(game)) {
    }
    placements += game.moves();
    benchmark::DoNotOptimize(game.score());
  }
  state.SetItemsProcessed(placements);
  state.SetLabel(shell::GameModeName(mode));
  state.counters["moves/game"] = benchmark::Counter(double(placements) / double(state.iterations()));
}
BENCHMARK(BM_WholeGameFirstFit)
    ->Arg(int(shell::GameMode::classic))
    ->Arg(int(shell::GameMode::bomb))
    ->Arg(int(shell::GameMode::hexa))
    ->Unit(benchmark::kMicrosecond);

// RunReplay of a recorded classic game of 200 placements, a tenth of a second apart, with
// its score and move count checked at the end.
void BM_Replay200Moves(benchmark::State& state) {
  constexpr int kMoves = 200;
  std::optional<model::Replay> replay;
  for (uint64_t seed = 1; !replay && seed < 1000; ++seed) {
    model::Game game(shell::GameMode::classic, seed);
    while (game.moves() < kMoves && (game.tick(100'000), PlayClearingLines(game))) {
    }
    if (game.moves() == kMoves) replay = model::ReplayOf(game);
  }
  if (!replay) std::abort();
  std::string error;
  for (auto _ : state) {
    auto game = model::RunReplay(*replay, error);
    if (!game) std::abort();
    benchmark::DoNotOptimize(game->score());
  }
  state.counters["seed"] = double(replay->seed);
  state.counters["events"] = double(replay->events.size());
}
BENCHMARK(BM_Replay200Moves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
