/*
 * Ties each widget's layout type name to the class that is built for it. The string is the key
 * layouts use, so changing one here leaves layouts that still write the old name without their
 * widget.
 */
#include "platform/widgets/widget_types.h"

#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/widgets/animation_switch.h"
#include "platform/widgets/gif_player.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/text_field.h"
#include "platform/widgets/toggle_switch.h"

namespace platform {

void RegisterWidgetTypes(ComponentRegistry& registry) {
  registry.add<ScrollView>("ScrollView");
  registry.add<Slider>("Slider");
  registry.add<ToggleSwitch>("ToggleSwitch");
  registry.add<AnimationSwitch>("AnimationSwitch");
  registry.add<TextField>("TextField");
  registry.add<GifPlayer>("GifPlayer");
}

}  // namespace platform
