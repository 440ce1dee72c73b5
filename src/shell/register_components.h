#pragma once
// Registers the shell's component types for the layouts.

namespace shell {

void RegisterComponents();

}  // namespace shell
