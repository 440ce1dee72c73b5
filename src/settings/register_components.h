#pragma once
// Registers the component types of the settings and themes for the layouts.

namespace settings {

void RegisterComponents();

}  // namespace settings
