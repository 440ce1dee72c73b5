#pragma once
// Registers the persistence component types for the layouts.

namespace persistence {

void RegisterComponents();

}  // namespace persistence
