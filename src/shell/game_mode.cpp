/*
 * Translates modes to names and back through one table and holds the run's current mode.
 */
#include "shell/game_mode.h"

namespace shell {

namespace {
GameMode g_mode = GameMode::setting;
// Indexed by the enum's integer value, so the order must match GameMode: hexa = 3 gives kNames[3].
constexpr const char* kNames[] = {"classic", "plus", "bomb", "hexa", "timer", "setting", "Begin"};
}  // namespace

const char* GameModeName(GameMode mode) {
  int i = int(mode);
  return i >= 0 && i < 7 ? kNames[i] : "unknown";
}

std::optional<GameMode> GameModeFromName(const std::string& name) {
  for (int i = 0; i < 7; ++i)
    if (name == kNames[i]) return GameMode(i);
  return std::nullopt;
}

GameMode CurrentGameMode() { return g_mode; }
void SetCurrentGameMode(GameMode mode) { g_mode = mode; }

}  // namespace shell
