#pragma once
// The replays of finished games as files in the data folder ("<data>/replays"), one per
// game, named by mode and seed; the newest twenty stay.

#include <cstdint>
#include <optional>
#include <string>

#include "board/model/game.h"

namespace board {

// Where replays go; empty keeps none (set by the game's wiring).
void SetReplayFolder(const std::string& folder);
// Writes the game's replay; the file's path, or nothing (logged) when it cannot.
std::optional<std::string> SaveReplayFile(const model::Game& game);
// The replay of the best finished game of each mode is kept beside them, as
// "best-<mode>.replay" (SaveReplayFile keeps it when a game ends above it): the profile
// server takes a new best only with it. Its text when it is the replay of a game of `mode`
// that scored `score`; nothing otherwise (none kept, unreadable, another score).
std::optional<std::string> BestReplayText(shell::GameMode mode, std::int64_t score);

// The last replay written in this run.
const std::optional<std::string>& LastReplayFile();

}  // namespace board
