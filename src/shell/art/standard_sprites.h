#pragma once
// The pictures every screen can use, painted in code on first use: panels, buttons, tracks and
// knobs (nine-slice where they stretch), white icons to be tinted, a few icons in
// colour (coin, bomb, medals), and the six block colours as square and hexagon cells.
// docs/art.md lists the names.

#include <string>
#include <vector>

#include "platform/sprite.h"

namespace shell::art {

// Registers every standard sprite with the library (replacing any of the same name), each
// to be painted the first time it is looked up.
void RegisterStandardSprites(platform::SpriteLibrary& lib);

// Paints the block sprites ("GAME-block1" … "GAME-block6", "GAME-hex1" … "GAME-hex6") with
// their colour's symbol (block_symbols.h) or plain, replacing the ones registered.
void SetBlockSymbols(platform::SpriteLibrary& lib, bool on);

// The names RegisterStandardSprites registers, in a stable order.
const std::vector<std::string>& StandardSpriteNames();

}  // namespace shell::art
