#pragma once
// The play modes, and the one process-wide current mode (set before a gameplay screen
// opens, "setting" while the main menu shows).

#include <optional>
#include <string>

namespace shell {

enum class GameMode { classic = 0, plus = 1, bomb = 2, hexa = 3, timer = 4, setting = 5, Begin = 6 };

// Lower-case names build preference keys and server fields ("classic", ..., "timer");
// the last two are "setting" and "Begin".
const char* GameModeName(GameMode mode);
std::optional<GameMode> GameModeFromName(const std::string& name);

// The current mode of the run.
GameMode CurrentGameMode();
void SetCurrentGameMode(GameMode mode);

}  // namespace shell
