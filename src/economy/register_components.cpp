/*
 * Adds the economy's component types to the shared ComponentRegistry under their text names;
 * RegisterComponents therefore has to run before a layout that uses one of these names is built.
 */
#include "economy/register_components.h"

#include "economy/ads_manager.h"
#include "economy/gold_action.h"
#include "economy/play_ad_video.h"
#include "economy/play_video_btn.h"
#include "economy/shop_script.h"
#include "economy/store.h"
#include "platform/component_registry.h"

namespace economy {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  registry.add<ShopScript>("ShopScript");
  registry.add<goldAction>("goldAction");
  registry.add<Store>("Store");
  registry.add<adsManager>("adsManager");
  registry.add<PlayADVideo>("PlayADVideo");
  registry.add<PlayVideoBtn>("PlayVideoBtn");
}

}  // namespace economy
