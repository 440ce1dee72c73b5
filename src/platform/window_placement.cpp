/*
 * Stores the game window's position and size as a small JSON file and makes a stored placement
 * usable on the displays present now. Loading checks the form and range of the values but knows
 * nothing of displays; FitToDisplays does that part, so a loaded placement should pass through it
 * before use. A file that is missing or does not hold a placement gives nullopt.
 */
#include "platform/window_placement.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/log.h"

namespace platform {
namespace {

constexpr int kMinSide = 64;       // smaller than this is no window a player meant
constexpr int kMaxSide = 16384;
constexpr int kGrabWidth = 64;     // how much of the top edge must lie on a display
constexpr int kGrabHeight = 24;

int Overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

// True when a strip of the window's top edge (its title bar) lies on the display.
bool Grabbable(const WindowPlacement& p, const DisplayArea& d) {
  // For an 800 wide window at x -750 on a display starting at 0, only 50 units overlap, less than
  // 64, so it does not count as reachable there.
  return Overlap(p.x, p.x + p.width, d.x, d.x + d.width) >= std::min(kGrabWidth, p.width) &&
         Overlap(p.y, p.y + kGrabHeight, d.y, d.y + d.height) >= std::min(kGrabHeight, p.height);
}

void ShrinkToFit(WindowPlacement& p, const DisplayArea& d) {
  // One factor for both sides keeps the proportions, and it never enlarges: 3000x1000 on a
  // 1920x1080 display gets 0.64 and becomes 1920x640. The minimum side can still override it.
  double scale = std::min({1.0, double(d.width) / p.width, double(d.height) / p.height});
  if (scale >= 1.0) return;
  p.width = std::max(kMinSide, int(std::lround(p.width * scale)));
  p.height = std::max(kMinSide, int(std::lround(p.height * scale)));
}

}  // namespace

std::optional<WindowPlacement> LoadWindowPlacement(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  // One byte over the limit, so a file that is too long shows up as 4097 bytes read and is refused
  // below without reading the rest.
  std::string text(4096 + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  // With exceptions off, bad JSON gives a discarded value that is not an object, so every number()
  // below comes back empty.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  auto number = [&](const char* key) -> std::optional<int> {
    if (!doc.is_object() || !doc.contains(key) || !doc[key].is_number_integer()) return std::nullopt;
    long long v = doc[key].get<long long>();
    // Checked while still a long long, so the narrowing to int cannot change the value.
    if (v < -kMaxSide * 4 || v > kMaxSide * 4) return std::nullopt;
    return int(v);
  };
  WindowPlacement p;
  auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
  if (text.size() > 4096 || !x || !y || !w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide ||
      !doc.contains("fullscreen") || !doc["fullscreen"].is_boolean()) {
    log::warn("window: {} is not a window placement; opening at the default size", path);
    return std::nullopt;
  }
  p.x = *x, p.y = *y, p.width = *w, p.height = *h;
  p.fullscreen = doc["fullscreen"].get<bool>();
  return p;
}

bool SaveWindowPlacement(const std::string& path, const WindowPlacement& p) {
  const nlohmann::json doc = {{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height},
                              {"fullscreen", p.fullscreen}};
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temporary = path + ".tmp";
  {
    // Written beside the real file and renamed over it only after a good flush, so a failed write
    // leaves the last placement in place. The block closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << doc.dump() << "\n";
    if (!out.flush()) {
      log::warn("window: cannot write {}", temporary);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    log::warn("window: cannot replace {}: {}", path, ec.message());
    return false;
  }
  return true;
}

WindowPlacement FitToDisplays(WindowPlacement p, const std::vector<DisplayArea>& displays) {
  // Sides of at least 64 also keep the divisions in ShrinkToFit away from zero.
  p.width = std::clamp(p.width, kMinSide, kMaxSide);
  p.height = std::clamp(p.height, kMinSide, kMaxSide);
  std::vector<DisplayArea> usable;
  for (const DisplayArea& d : displays)
    if (d.width > 0 && d.height > 0) usable.push_back(d);
  if (usable.empty()) return p;
  for (const DisplayArea& d : usable) {
    // The first display in list order that can hold the title bar wins, even if another shows more
    // of the window.
    if (!Grabbable(p, d)) continue;
    ShrinkToFit(p, d);
    // Still reachable after shrinking: keep the top edge on this display.
    p.x = std::clamp(p.x, d.x - p.width + kGrabWidth, d.x + d.width - kGrabWidth);
    p.y = std::clamp(p.y, d.y, d.y + d.height - kGrabHeight);
    return p;
  }
  const DisplayArea& first = usable.front();
  // Reachable on no display, for instance after a monitor was unplugged: centre it on the first
  // one. Shrinking comes first because the centring uses the final size.
  ShrinkToFit(p, first);
  p.x = first.x + (first.width - p.width) / 2;
  p.y = first.y + (first.height - p.height) / 2;
  return p;
}

}  // namespace platform
