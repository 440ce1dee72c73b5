#pragma once
// Registers the interactive widgets (scroll view, slider, toggle switch, animation
// switch) under their layout type names. The component registry calls it when it is
// made; calling it again only replaces the same entries.

namespace platform {

class ComponentRegistry;

void RegisterWidgetTypes(ComponentRegistry& registry);

}  // namespace platform
