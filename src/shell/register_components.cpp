#include "shell/register_components.h"

#include "platform/component_registry.h"
#include "shell/game_controller.h"
#include "shell/splash_screen.h"

namespace shell {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  registry.add<GameController>("GameController");
  registry.add<SplashScreen>("SplashScreen");
}

}  // namespace shell
