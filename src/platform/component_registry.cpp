/*
 * Creates components by type name from one shared table of factories. The table is built on first
 * use with the platform's own types in it, so a later add under the same name replaces the
 * built-in factory.
 */
#include "platform/component_registry.h"

#include "platform/collider.h"
#include "platform/component.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/text.h"
#include "platform/widgets/widget_types.h"
#include "platform/widgets/window_transition.h"

namespace platform {

ComponentRegistry& ComponentRegistry::instance() {
  static ComponentRegistry registry;
  return registry;
}

ComponentRegistry::ComponentRegistry() {
  add<Image>("Image");
  add<Text>("Text");
  add<Button>("Button");
  add<FadeGroup>("FadeGroup");
  add<Mask>("Mask");
  add<WindowTransition>("WindowTransition");
  add<BoxCollider>("BoxCollider");
  // Passed by reference because calling instance() from here would re-enter the static's
  // unfinished initialisation.
  RegisterWidgetTypes(*this);
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& typeName) const {
  // An unknown name gives null, which the caller must handle.
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : it->second();
}

}  // namespace platform
