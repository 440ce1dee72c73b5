#pragma once
// Reading and writing pictures: PNG and JPEG in, PNG out (SDL2_image underneath, in
// sdl/image_codec.cpp). Decoded bitmaps are straight-alpha RGBA8. Damaged or unknown data gives nullopt and a log line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sprite.h"

namespace platform {

// Pictures wider or taller than this are refused before they are decoded.
inline constexpr int kMaxPictureSide = 4096;

std::optional<Bitmap> DecodeImageFile(const std::string& path);
std::optional<Bitmap> DecodeImageBytes(const std::vector<uint8_t>& bytes);
// The same with a smaller limit of its own (at most kMaxPictureSide): for pictures from
// outside that are only ever shown small.
std::optional<Bitmap> DecodeImageBytes(const std::vector<uint8_t>& bytes, int maxSide);
// Writes `bitmap` as a PNG, creating the folder if needed; the file is either the old one or
// the whole new one. False (and a log line) on failure.
bool EncodePng(const Bitmap& bitmap, const std::string& path);

}  // namespace platform
