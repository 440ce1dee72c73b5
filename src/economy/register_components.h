#pragma once
// Registers the economy's component types (shop, coin burst, store) for the layouts.

namespace economy {

void RegisterComponents();

}  // namespace economy
