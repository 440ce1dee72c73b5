#pragma once
// Registers the promotion's component types for the layouts.

namespace promotion {

void RegisterComponents();

}  // namespace promotion
