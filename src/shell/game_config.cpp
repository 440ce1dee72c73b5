/*
 * Builds the shared settings object on first use and keeps it.
 */
#include "shell/game_config.h"

namespace shell {

GameConfig& Config() {
  static GameConfig config;
  return config;
}

}  // namespace shell
