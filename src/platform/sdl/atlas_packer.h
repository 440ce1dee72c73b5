#pragma once
// Places rectangles on an atlas page in shelves: rows as tall as their tallest rectangle,
// filled left to right. Sprites arrive one by one as they are first drawn, so there is no
// sorting up front; a rectangle goes on the lowest shelf it fits in without wasting more
// than half the shelf's height, or opens a new shelf below the last one (when there is no
// height left, any shelf tall enough will do).

#include <optional>
#include <vector>

namespace platform {

struct AtlasRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class AtlasPacker {
 public:
  AtlasPacker(int width, int height) : width_(width), height_(height) {}

  // A free place for a w x h rectangle, or nullopt when the page has no room left.
  std::optional<AtlasRect> insert(int w, int h);
  // Forgets every placed rectangle.
  void reset();

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Shelf {
    int y, height, usedWidth;
  };
  int width_, height_;
  std::vector<Shelf> shelves_;
};

}  // namespace platform
