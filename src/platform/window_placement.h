#pragma once
// Where the game window opens: the size, position and fullscreen state the player left it
// in, kept in a small JSON file of the state folder (window.json), and made sane for the
// displays of today (a display unplugged since, a smaller screen) before use.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WindowPlacement {
  int x = 0, y = 0;            // top-left corner in desktop coordinates
  int width = 540, height = 960;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

// A display's usable area in desktop coordinates.
struct DisplayArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// nullopt when the file is missing; a damaged file is logged and counts as missing.
std::optional<WindowPlacement> LoadWindowPlacement(const std::string& path);
// Written whole to a temporary file and renamed over the old one; false (logged) on failure.
bool SaveWindowPlacement(const std::string& path, const WindowPlacement& placement);

// The placement as it can be used on these displays: the size shrinks (keeping its shape) to
// fit the display it lands on, and a window whose top edge is not on any display (so that
// it could not be grabbed and moved) is centred on the first display. No displays: as it is.
WindowPlacement FitToDisplays(WindowPlacement placement, const std::vector<DisplayArea>& displays);

}  // namespace platform
