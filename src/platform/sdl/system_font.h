#pragma once
// Finds the game's font files through fontconfig rather than by path, so it works on any
// desktop that has the font installed. Looked up once per run.

#include <string>

struct _TTF_Font;

namespace platform {

// The file of "DejaVu Sans" (or "DejaVu Sans:bold"). When that family is missing, logs an
// error and returns whatever sans-serif face fontconfig offers; "" when there is none.
const std::string& FindSystemFont(bool bold);
// Starts the lookup on its own thread, so that the first FindSystemFont finds it done.
void FindSystemFontsAhead();
// That font opened at `pixelSize` with SDL_ttf, read from a copy of the file mapped into
// memory; null (SDL_ttf's error set) when there is no font or it cannot be opened.
_TTF_Font* OpenSystemFont(bool bold, int pixelSize);

}  // namespace platform
