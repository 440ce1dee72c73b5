#pragma once
// Games for the profile server's tests: what the first-fit player plays through the board
// model, as replays, and a server clock for a test's day (the daily puzzle's board).

#include <cstdint>
#include <string>

#include "platform/services/calendar.h"
#include "shell/game_mode.h"

namespace testing_support {

// A game the first-fit player played from `seed`: its first `moves` placements, or until
// nothing fits. Its replay text and score.
struct PlayedGame {
  std::string replay;
  int score = 0;
};
PlayedGame FirstFitGame(shell::GameMode mode, std::uint64_t seed, int moves = 1'000'000);

// Noon of `day` in UTC, in seconds since 1970: a profile server clock whose "today" is `day`.
std::int64_t UtcNoonOf(platform::Date day);

}  // namespace testing_support
