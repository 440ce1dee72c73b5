/*
 * Ties the shell's component classes to the names by which layouts refer to them, all in the one
 * shared registry.
 */
#include "shell/register_components.h"

#include "platform/component_registry.h"
#include "shell/coin_counter.h"
#include "shell/date_time_manager.h"
#include "shell/game_controller.h"
#include "shell/main_screen.h"
#include "shell/message_banner.h"
#include "shell/mode_intro.h"
#include "shell/turn_script.h"
#include "shell/video_passes.h"

namespace shell {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  // The string is the lookup key; for MainScreen, ModeIntro and MessageBanner it equals
  // typeName(), so rename both together.
  registry.add<GameController>("GameController");
  registry.add<MainScreen>("MainScreen");
  registry.add<CoinCounter>("CoinCounter");
  registry.add<TurnScript>("TurnScript");
  registry.add<ModeIntro>("ModeIntro");
  registry.add<MessageBanner>("MessageBanner");
  registry.add<DateTimeManager>("DateTimeManager");
  registry.add<VideoPasses>("VideoPasses");
}

}  // namespace shell
