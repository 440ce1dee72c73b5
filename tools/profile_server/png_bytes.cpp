/*
 * Wraps the caller's pixels in an SDL surface, has SDL_image write the PNG into an oversized
 * memory buffer, and returns just the part that was written.
 */
#include "profile_server/png_bytes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <vector>

namespace profile_server {

std::string PngBytes(const std::uint8_t* rgba, int width, int height, std::string* error) {
  auto failed = [error] {
    if (error) *error = SDL_GetError();
    return std::string();
  };
  struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  // The surface borrows the caller's pixels instead of copying them. Rows are tightly packed, so a
  // width of 10 means 40 bytes per row.
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return failed();
  // A PNG of these pictures is never larger than their raw pixels plus a little framing.
  std::vector<char> buffer(size_t(width) * height * 4 * 2 + 4096);
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  if (!out) return failed();
  bool saved = IMG_SavePNG_RW(surface.get(), out, 0) == 0;
  // The stream position after saving is the PNG's length, read before the close frees the stream.
  Sint64 size = SDL_RWtell(out);
  SDL_RWclose(out);
  if (!saved || size <= 0) return failed();
  return std::string(buffer.data(), static_cast<size_t>(size));
}

}  // namespace profile_server
