/*
 * Enters the leaderboard and daily board panels in the shared component registry, each under its
 * class name as text.
 */
#include "online/register_components.h"

#include "online/daily_board_panel.h"
#include "online/rank_panel.h"
#include "platform/component_registry.h"

namespace online {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  registry.add<RankPanel>("RankPanel");
  registry.add<DailyBoardPanel>("DailyBoardPanel");
}

}  // namespace online
