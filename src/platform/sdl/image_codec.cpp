#include "platform/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace platform {
namespace {

// Takes ownership of `surface` (which may be null) and copies it out as RGBA8.
std::optional<Bitmap> ToBitmap(SDL_Surface* surface, const std::string& source) {
  if (!surface) {
    log::error("cannot decode image {}: {}", source, IMG_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    log::error("cannot convert image {} to RGBA: {}", source, SDL_GetError());
    return std::nullopt;
  }
  Bitmap bitmap(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(bitmap.pixel(0, y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return bitmap;
}

}  // namespace

std::optional<Bitmap> DecodeImageFile(const std::string& path) { return ToBitmap(IMG_Load(path.c_str()), path); }

std::optional<Bitmap> DecodeImageBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    log::error("cannot decode image (in memory): no data");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    log::error("cannot decode image (in memory): {}", SDL_GetError());
    return std::nullopt;
  }
  return ToBitmap(IMG_Load_RW(rw, 1), "(in memory)");
}

bool EncodePng(const Bitmap& bitmap, const std::string& path) {
  if (bitmap.empty() || bitmap.rgba.size() < size_t(bitmap.width) * bitmap.height * 4) {
    log::error("cannot write {}: the bitmap is empty or short of pixels", path);
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  // The surface only borrows the pixels; saving does not write to them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bitmap.rgba.data()), bitmap.width,
                                                            bitmap.height, 32, bitmap.width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::error("cannot write {}: {}", path, SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) log::error("cannot write {}: {}", path, IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace platform
