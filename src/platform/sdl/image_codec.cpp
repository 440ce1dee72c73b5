#include "platform/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_bytes.h"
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

struct PictureSize {
  uint32_t width = 0, height = 0;
};

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The size in the IHDR chunk of a PNG whose chunks all lie whole within the data up to
// IEND; nullopt otherwise. SDL_image ignores a short read, so a PNG cut inside a chunk
// makes libpng read the same stale bytes for ever; such a file never reaches it.
std::optional<PictureSize> PngSize(const std::vector<uint8_t>& bytes) {
  constexpr size_t kSignature = 8, kFrame = 12;  // length, type, ..., CRC
  std::optional<PictureSize> size;
  // IMG_isPNG looks at four bytes only: the data may be shorter than the signature.
  for (size_t at = kSignature; at <= bytes.size() && bytes.size() - at >= kFrame;) {
    const uint32_t length = BigEndian32(&bytes[at]);
    if (length > 0x7fffffffu || length > bytes.size() - at - kFrame) return std::nullopt;
    const uint8_t* type = &bytes[at + 4];
    if (at == kSignature) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return std::nullopt;
      size = PictureSize{BigEndian32(&bytes[at + 8]), BigEndian32(&bytes[at + 12])};
    }
    if (std::memcmp(type, "IEND", 4) == 0) return size;
    at += kFrame + length;
  }
  return std::nullopt;
}

// The size in the first frame header (SOFn) of a JPEG, read the way libjpeg walks the
// markers; nullopt when the data reaches a scan, its end or something else first.
std::optional<PictureSize> JpegSize(const std::vector<uint8_t>& bytes) {
  for (size_t at = 2; at + 4 <= bytes.size();) {
    if (bytes[at] != 0xFF) return std::nullopt;
    const uint8_t marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
      return PictureSize{uint32_t(bytes[at + 7]) << 8 | bytes[at + 8], uint32_t(bytes[at + 5]) << 8 | bytes[at + 6]};
    }
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

// Pictures come from the asset folder, the network and cache files. Only the two formats
// the game uses are read (SDL_image would try a dozen more, whose readers are far less
// hardened against hostile data), and only once their headers show a whole file of a
// sensible size: SDL_image allocates the picture before it reads the pixels, so a few
// hundred bytes could otherwise claim gigabytes.
std::optional<Bitmap> Decode(const std::vector<uint8_t>& bytes, const std::string& source, int maxSide) {
  if (bytes.empty()) {
    log::error("cannot decode image {}: no data", source);
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    log::error("cannot decode image {}: {}", source, SDL_GetError());
    return std::nullopt;
  }
  const bool png = IMG_isPNG(rw), jpeg = !png && IMG_isJPG(rw);
  std::optional<PictureSize> size = png ? PngSize(bytes) : jpeg ? JpegSize(bytes) : std::nullopt;
  const char* refusal = !png && !jpeg ? "neither PNG nor JPEG"
                        : !size       ? "damaged or cut short"
                        : size->width == 0 || size->height == 0 || size->width > uint32_t(maxSide) ||
                                  size->height > uint32_t(maxSide)
                            ? "no picture or bigger than the game takes"
                            : nullptr;
  if (refusal) {
    SDL_RWclose(rw);
    if (size) log::error("cannot decode image {}: {} ({} x {})", source, refusal, size->width, size->height);
    else log::error("cannot decode image {}: {}", source, refusal);
    return std::nullopt;
  }
  return ToBitmap(IMG_LoadTyped_RW(rw, 1, png ? "PNG" : "JPG"), source);
}

}  // namespace

std::optional<Bitmap> DecodeImageFile(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
  if (!bytes) {
    log::error("cannot decode image {}: the file cannot be read", path);
    return std::nullopt;
  }
  return Decode(*bytes, path, kMaxPictureSide);
}

std::optional<Bitmap> DecodeImageBytes(const std::vector<uint8_t>& bytes) {
  return Decode(bytes, "(in memory)", kMaxPictureSide);
}

std::optional<Bitmap> DecodeImageBytes(const std::vector<uint8_t>& bytes, int maxSide) {
  return Decode(bytes, "(in memory)", std::min(maxSide, kMaxPictureSide));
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
  // Written next to the file and renamed over it, so a cut write never leaves half a
  // picture where a whole one is expected.
  const std::string temp = path + ".part";
  bool ok = IMG_SavePNG(surface, temp.c_str()) == 0;
  if (!ok) log::error("cannot write {}: {}", path, IMG_GetError());
  SDL_FreeSurface(surface);
  if (ok) std::filesystem::rename(temp, path, ec);
  if (ok && ec) {
    log::error("cannot move {} into place: {}", path, ec.message());
    ok = false;
  }
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

}  // namespace platform
