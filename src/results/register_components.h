#pragma once
// Registers the results screen's component types for the layouts.

namespace results {

void RegisterComponents();

}  // namespace results
