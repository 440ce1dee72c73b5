#pragma once
// Measures of a painted bitmap that the painting tests share.

#include "platform/sprite.h"

namespace testing_support {

inline int Alpha(const platform::Bitmap& b, int x, int y) { return b.pixel(x, y)[3]; }

// Total coverage in pixels: the painted area.
inline double Area(const platform::Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) sum += Alpha(b, x, y) / 255.0;
  return sum;
}

}  // namespace testing_support
