/*
 * Adds one class, GameDataManager, to the shared component registry under a string name.
 */
#include "persistence/register_components.h"

#include "persistence/game_data_manager.h"
#include "platform/component_registry.h"

namespace persistence {

void RegisterComponents() {
  platform::ComponentRegistry::instance().add<GameDataManager>("GameDataManager");
}

}  // namespace persistence
