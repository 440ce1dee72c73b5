#pragma once
// The play modes, and the one process-wide current mode (set before a gameplay screen
// opens, "setting" while the main menu shows).

#include <array>
#include <optional>
#include <string>

namespace shell {

enum class GameMode { classic = 0, plus = 1, bomb = 2, hexa = 3, timer = 4, setting = 5, Begin = 6 };

// The five modes a player plays, in the menu's order.
inline constexpr std::array<GameMode, 5> kPlayModes = {GameMode::classic, GameMode::plus, GameMode::bomb,
                                                       GameMode::hexa, GameMode::timer};

// Lower-case names build preference keys and server fields ("classic", ..., "timer");
// the last two are "setting" and "Begin".
const char* GameModeName(GameMode mode);
std::optional<GameMode> GameModeFromName(const std::string& name);

// The current mode of the run.
GameMode CurrentGameMode();
void SetCurrentGameMode(GameMode mode);

}  // namespace shell
