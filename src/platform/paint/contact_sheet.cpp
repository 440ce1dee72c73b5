/*
 * Shrinks or enlarges bitmaps by area averaging and pastes a set of sprites into one grid image.
 * ComposeContactSheet goes over the sprites twice: the first pass looks them up and finds the
 * largest side, which fixes one square cell size, and the second scales each bitmap through
 * ResizeBitmap if its size changes and draws it centred in its cell. The Painter writes straight
 * into the sheet that is returned.
 */
#include "platform/paint/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "platform/paint/painter.h"

namespace platform {

Bitmap ResizeBitmap(const Bitmap& source, int width, int height) {
  Bitmap out(std::max(width, 0), std::max(height, 0));
  if (source.empty() || out.empty()) return out;
  // Source pixels per destination pixel. Going from 100 wide to 40 gives 2.5, so destination pixel
  // 1 spans 2.5 to 5 and takes half of source pixel 2 and all of 3 and 4.
  float sx = float(source.width) / width, sy = float(source.height) / height;
  for (int y = 0; y < height; ++y) {
    float y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < width; ++x) {
      float x0 = x * sx, x1 = (x + 1) * sx;
      // Sum the source pixels under the destination pixel, each by its overlap.
      float sum[4] = {0, 0, 0, 0}, area = 0;
      for (int v = int(y0); v < std::min(source.height, int(std::ceil(y1))); ++v) {
        float wy = std::min(y1, v + 1.0f) - std::max(y0, float(v));
        for (int u = int(x0); u < std::min(source.width, int(std::ceil(x1))); ++u) {
          float w = wy * (std::min(x1, u + 1.0f) - std::max(x0, float(u)));
          if (w <= 0) continue;
          const uint8_t* s = source.pixel(u, v);
          float a = s[3] / 255.0f;
          sum[0] += s[0] * a * w, sum[1] += s[1] * a * w, sum[2] += s[2] * a * w, sum[3] += a * w;
          area += w;
        }
      }
      uint8_t* d = out.pixel(x, y);
      if (area <= 0 || sum[3] <= 0) continue;
      // Colour is divided by the summed alpha and alpha by the area. One opaque red and one clear
      // pixel in equal parts give full red at alpha 128, not a darker red.
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
      d[3] = uint8_t(std::clamp(std::lround(sum[3] / area * 255), 0L, 255L));
    }
  }
  return out;
}

Bitmap ComposeContactSheet(SpriteLibrary& lib, const std::vector<std::string>& names, float scale, Color background,
                           int columns) {
  const int pad = 12;
  columns = std::max(1, columns);
  std::vector<const Sprite*> sprites;
  int cell = 1;
  for (const auto& name : names) {
    const Sprite* s = lib.find(name);
    // A null is kept for an unknown name, so that later sprites hold their grid positions.
    sprites.push_back(s);
    if (s && s->bitmap) cell = std::max({cell, s->bitmap->width, s->bitmap->height});
  }
  // The cell includes one gap: a largest side of 64 at scale 0.5 gives 32 + 12 = 44, and three
  // columns make a sheet 3 * 44 + 12 = 144 wide.
  cell = int(std::ceil(cell * scale)) + pad;
  // At least one column even with no names, because the row count divides by it.
  int cols = std::min<int>(columns, std::max<size_t>(1, sprites.size()));
  int rows = int((sprites.size() + cols - 1) / cols);
  Bitmap sheet(cols * cell + pad, std::max(1, rows) * cell + pad);
  Painter painter(sheet);
  painter.clear(background);
  for (size_t i = 0; i < sprites.size(); ++i) {
    if (!sprites[i] || !sprites[i]->bitmap) continue;
    const Bitmap& bmp = *sprites[i]->bitmap;
    int w = std::max(1, int(std::lround(bmp.width * scale))), h = std::max(1, int(std::lround(bmp.height * scale)));
    Bitmap shown = (w == bmp.width && h == bmp.height) ? bmp : ResizeBitmap(bmp, w, h);
    int left = pad + int(i % cols) * cell + (cell - pad - w) / 2;
    int top = pad + int(i / cols) * cell + (cell - pad - h) / 2;
    painter.drawBitmap(shown, left, top);
  }
  return sheet;
}

}  // namespace platform
