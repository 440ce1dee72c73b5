#pragma once
// The game's look in the server's generated pictures (profile pictures, demo promotion
// art): the block colours and a block drawn rounded with a light and a dark edge.

#include <array>
#include <cstdint>
#include <optional>

namespace profile_server {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The block colours: blue, orange, green, purple, yellow, red.
inline constexpr std::array<Rgb, 6> kBlockColours = {
    {{0x3A, 0x86, 0xFF}, {0xFF, 0x8C, 0x1A}, {0x2E, 0xC2, 0x7E}, {0x9B, 0x5D, 0xE5}, {0xFF, 0xD2, 0x3F}, {0xF2, 0x5F, 0x5C}}};
inline constexpr Rgb kWhite = {255, 255, 255};
inline constexpr Rgb kBlack = {0, 0, 0};

// `a` moved a share `t` (0..1) of the way to `b`.
inline Rgb Mix(Rgb a, Rgb b, float t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + (y - x) * t + 0.5f); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Whether (x, y) of a `w` x `h` box lies inside its corners rounded by `radius`.
inline bool InsideRounded(int x, int y, int w, int h, int radius) {
  int cx = x < radius ? radius - x : (x >= w - radius ? x - (w - 1 - radius) : 0);
  int cy = y < radius ? radius - y : (y >= h - radius ? y - (h - 1 - radius) : 0);
  return cx * cx + cy * cy <= radius * radius;
}

// How a block is drawn: corner radius and edge width in pixels, and how far its top-left
// edge goes towards white and its bottom-right edge towards black.
struct BlockLook {
  int radius, bevel;
  float lighten, darken;
};

// Colour of pixel (x, y) of a `size` x `size` block, or nullopt outside its corners.
inline std::optional<Rgb> BlockPixel(int x, int y, int size, Rgb fill, BlockLook look) {
  if (!InsideRounded(x, y, size, size, look.radius)) return std::nullopt;
  if (x < look.bevel || y < look.bevel) return Mix(fill, kWhite, look.lighten);
  if (x >= size - look.bevel || y >= size - look.bevel) return Mix(fill, kBlack, look.darken);
  return fill;
}

}  // namespace profile_server
