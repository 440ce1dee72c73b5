#pragma once
// Finds the game's font files through fontconfig rather than by path, so it works on any
// desktop that has the font installed. Looked up once per run.

#include <string>

namespace platform {

// The file of "DejaVu Sans" (or "DejaVu Sans:bold"). When that family is missing, logs an
// error and returns whatever sans-serif face fontconfig offers; "" when there is none.
const std::string& FindSystemFont(bool bold);

}  // namespace platform
