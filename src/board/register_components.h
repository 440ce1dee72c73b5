#pragma once
// Registers the board engine's component types for the layouts.

namespace board {

void RegisterComponents();

}  // namespace board
