#include "platform/sdl/atlas_packer.h"

namespace platform {

std::optional<AtlasRect> AtlasPacker::insert(int w, int h) {
  if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
  auto onShelf = [&](bool tight) -> std::optional<AtlasRect> {
    for (Shelf& shelf : shelves_) {
      // A short icon on a tall shelf would waste most of the height above it.
      if (h > shelf.height || (tight && h * 2 < shelf.height) || shelf.usedWidth + w > width_) continue;
      AtlasRect r{shelf.usedWidth, shelf.y, w, h};
      shelf.usedWidth += w;
      return r;
    }
    return std::nullopt;
  };
  if (auto r = onShelf(true)) return r;
  int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  if (top + h <= height_) {
    shelves_.push_back({top, h, w});
    return AtlasRect{0, top, w, h};
  }
  // The page is full in height: waste is better than another page.
  return onShelf(false);
}

void AtlasPacker::reset() { shelves_.clear(); }

}  // namespace platform
