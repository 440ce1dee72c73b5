#pragma once
// Registers the component types of the online part for the layouts.

namespace online {

void RegisterComponents();

}  // namespace online
