#pragma once
// The play counter toward opening bomb mode ("playTimes"): it counts up to 21 and then
// stays; at -1 (bomb mode open and announced) it stays too. The main menu and the gameplay
// screen both count through here, so they keep one rule.

namespace shell {

void CountAPlay();

}  // namespace shell
