#pragma once
// The colour number (1 to 6) of a block sprite: "GAME-block3" on the square board and
// "GAME-hex3" on the hexagonal one are both colour 3. 0 for any other sprite.

#include <string>

namespace board {

inline int ColourNumber(const std::string& sprite) {
  for (const char* prefix : {"GAME-block", "GAME-hex"}) {
    std::string p = prefix;
    if (sprite.size() == p.size() + 1 && sprite.compare(0, p.size(), p) == 0) {
      char d = sprite.back();
      if (d >= '1' && d <= '6') return d - '0';
    }
  }
  return 0;
}

}  // namespace board
