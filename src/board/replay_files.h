#pragma once
// The replays of finished games as files in the data folder ("<data>/replays"), one per
// game, named by mode and seed; the newest twenty stay.

#include <optional>
#include <string>

#include "board/model/game.h"

namespace board {

// Where replays go; empty keeps none (set by the game's wiring).
void SetReplayFolder(const std::string& folder);
// Writes the game's replay; the file's path, or nothing (logged) when it cannot.
std::optional<std::string> SaveReplayFile(const model::Game& game);
// The last replay written in this run.
const std::optional<std::string>& LastReplayFile();

}  // namespace board
