/*
 * Plays games straight through the board model, with no display or input, and packs each as replay
 * text plus score.
 */
#include "support/played_games.h"

#include <ctime>

#include "board/model/game.h"
#include "board/model/replay.h"
#include "board/model/rules.h"

namespace testing_support {

PlayedGame FirstFitGame(shell::GameMode mode, std::uint64_t seed, int moves) {
  board::model::Game game(mode, seed);
  std::int64_t frame = 0;
  while (!game.over() && game.moves() < moves) {
    auto move = board::model::FirstFit(game.grid(), game.shapes(), game.tray());
    if (!move) break;
    frame += 10;
    // Time moves before the placement: the first lands at frame 10 and time 166,670, the second at
    // 20 and 333,340.
    game.advanceTo(frame, frame * 16'667);
    game.place(move->slot, move->at);
  }
  return {board::model::WriteReplay(board::model::ReplayOf(game)), game.score()};
}

std::int64_t UtcNoonOf(platform::Date day) {
  std::tm tm{};
  tm.tm_year = day.year - 1900;
  tm.tm_mon = day.month - 1;
  tm.tm_mday = day.day;
  tm.tm_hour = 12;
  // timegm reads the fields as UTC; mktime would apply the machine's time zone.
  return timegm(&tm);
}

}  // namespace testing_support
