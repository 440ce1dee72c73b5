#include "platform/sdl/sprite_texels.h"

#include <SDL.h>

#include <algorithm>

namespace platform {
namespace {

// Linear filtering blends a transparent texel's colour into its visible neighbours; giving
// fully transparent texels the average colour of the visible ones around them keeps the
// edges of scaled sprites from turning dark.
std::vector<uint8_t> BleedEdges(const Bitmap& bitmap) {
  std::vector<uint8_t> out = bitmap.rgba;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (bitmap.pixel(x, y)[3] != 0) continue;
      int sum[3] = {0, 0, 0}, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= bitmap.width || ny >= bitmap.height) continue;
          const uint8_t* p = bitmap.pixel(nx, ny);
          if (p[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
          ++n;
        }
      }
      if (n == 0) continue;
      uint8_t* dst = &out[(size_t(y) * bitmap.width + x) * 4];
      for (int c = 0; c < 3; ++c) dst[c] = uint8_t(sum[c] / n);
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> SpriteTexels(const Bitmap& bitmap, int pad) {
  std::vector<uint8_t> bled = BleedEdges(bitmap);
  int w = bitmap.width + 2 * pad, h = bitmap.height + 2 * pad;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    int sy = std::clamp(y - pad, 0, bitmap.height - 1);
    for (int x = 0; x < w; ++x) {
      int sx = std::clamp(x - pad, 0, bitmap.width - 1);
      std::copy_n(&bled[(size_t(sy) * bitmap.width + sx) * 4], 4, &rgba[(size_t(y) * w + x) * 4]);
    }
  }
  std::vector<uint8_t> argb(rgba.size());
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4);
  return argb;
}

}  // namespace platform
