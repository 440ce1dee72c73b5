#include "board/register_components.h"

#include "board/block_manager.h"
#include "board/game_play.h"
#include "platform/component_registry.h"

namespace board {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  registry.add<BlockManager>("BlockManager");
  registry.add<GamePlay>("GamePlay");
}

}  // namespace board
