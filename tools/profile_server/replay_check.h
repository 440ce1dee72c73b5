#pragma once
// The proof behind a new best: the game's own replay (docs/replays.md), played again with the
// game's board model. A best is accepted only when its replay reads, is of the claimed mode,
// plays through the rules, ended the way a game ends (no space, bombs or time) and made
// exactly the claimed score.

#include <cstdint>
#include <string>

#include "shell/game_mode.h"

namespace profile_server {

// Why `replayText` does not prove a best of `score` in `mode`; "" when it does.
std::string CheckBestReplay(const std::string& replayText, shell::GameMode mode, std::int64_t score);

// Why `replayText` does not prove a daily puzzle's try of `score` on the day whose deal
// comes from `daySeed` (shell::daily::SeedOf); "" when it does. The try is a classic game of
// that deal whose inputs play through the rules to exactly that score. It need not have
// ended: a try the player left half-way counts with what it scored.
std::string CheckDailyReplay(const std::string& replayText, std::uint64_t daySeed, std::int64_t score);

}  // namespace profile_server
