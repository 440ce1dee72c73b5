#pragma once
// The pictures every screen can use, drawn at start-up: panels, buttons, tracks and
// knobs (nine-slice where they stretch), white icons to be tinted, a few icons in
// colour (coin, bomb, medals), and the six block colours as square and hexagon cells.
// docs/art.md lists the names.

#include <string>
#include <vector>

#include "platform/sprite.h"

namespace platform {

// Registers every standard sprite with the library (replacing any of the same name).
void RegisterStandardSprites(SpriteLibrary& lib);

// The names RegisterStandardSprites registers, in a stable order.
const std::vector<std::string>& StandardSpriteNames();

}  // namespace platform
