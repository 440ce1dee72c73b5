#pragma once
// Builds GIF files in memory with giflib's encoder, for tests of the GIF player and the
// GIF cache: a canvas, a palette and frames with their own rectangle, delay, disposal and
// transparent colour.

#include <gif_lib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct GifFrame {
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<uint8_t> indices;  // width * height palette indices, rows top to bottom
  int delay = 10;                // 1/100 s
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlace = false;
};

struct GifPicture {
  int width = 1, height = 1;
  std::vector<GifColorType> palette;  // the global colour table; a power of two, or empty
  std::vector<GifFrame> frames;
};

inline int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

inline std::vector<uint8_t> WriteGif(const GifPicture& picture) {
  std::vector<uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendBytes, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  EGifSetGifVersion(gif, true);
  ColorMapObject* map =
      picture.palette.empty() ? nullptr : GifMakeMapObject(int(picture.palette.size()), picture.palette.data());
  bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  for (const GifFrame& f : picture.frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = f.disposal;
    gcb.DelayTime = f.delay;
    gcb.TransparentColor = f.transparent;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&gcb, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr) == GIF_OK;
    // Interlaced frames are stored in four passes of rows.
    std::vector<int> rows;
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (f.interlace ? 4 : 1); ++pass)
      for (int y = f.interlace ? starts[pass] : 0; y < f.height; y += f.interlace ? steps[pass] : 1) rows.push_back(y);
    std::vector<GifPixelType> line(size_t(f.width));
    for (int y : rows) {
      for (int x = 0; x < f.width; ++x) line[size_t(x)] = f.indices.at(size_t(y) * f.width + x);
      ok = ok && EGifPutLine(gif, line.data(), f.width) == GIF_OK;
    }
  }
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok) throw std::runtime_error("writing the test GIF failed");
  return bytes;
}

// A canvas of one colour per frame: `count` frames of `width` x `height`, each `delay`.
inline std::vector<uint8_t> PlainGif(int count, int width = 2, int height = 2, int delay = 10) {
  GifPicture picture{width, height, {{255, 0, 0}, {0, 255, 0}}, {}};
  for (int i = 0; i < count; ++i)
    picture.frames.push_back({0, 0, width, height, std::vector<uint8_t>(size_t(width) * height, uint8_t(i % 2)), delay});
  return WriteGif(picture);
}

}  // namespace testing_support
