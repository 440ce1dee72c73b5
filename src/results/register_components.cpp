/*
 * Makes this folder's components available to layouts by name; each string equals the class's
 * typeName(), so the two must be changed together.
 */
#include "results/register_components.h"

#include "platform/component_registry.h"
#include "results/destroy_block.h"
#include "results/game_over.h"
#include "results/new_best_animation.h"
#include "results/statistics_screen.h"

namespace results {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  registry.add<GameOver>("GameOver");
  registry.add<DestroyBlock>("DestroyBlock");
  registry.add<NewBestAnimation>("NewBestAnimation");
  registry.add<StatisticsScreen>("StatisticsScreen");
}

}  // namespace results
