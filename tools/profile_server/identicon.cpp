/*
 * Turns an id into a small PNG without storing anything. Hash spreads the id over 64 bits; the low
 * 15 choose which cells are filled and higher ones pick two colours. IdenticonPng paints the
 * background, draws the filled cells through BlockPixel and hands the pixels to PngBytes.
 * IsPictureId is a separate check that IdenticonPng does not make itself.
 */
#include "profile_server/identicon.h"

#include "profile_server/block_art.h"
#include "profile_server/png_bytes.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace profile_server {

namespace {

constexpr Rgb kBackground = {0xF3, 0xF4, 0xF8};

constexpr int kGrid = 5;
constexpr int kCell = 20;
// Centres the pattern: 5 cells of 20 pixels take 100 of 128, leaving a margin of 14.
constexpr int kOrigin = (kIdenticonSize - kGrid * kCell) / 2;
constexpr BlockLook kLook = {4, 3, 0.35f, 0.2f};

std::uint64_t Hash(std::string_view id) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a, then a final mix to spread short ids
  for (char c : id) h = (h ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ull;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

}  // namespace

bool IsPictureId(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string IdenticonPng(std::string_view id, std::string* error) {
  std::uint64_t h = Hash(id);
  // 15 bits fill the left three columns; the right two mirror the left two.
  std::uint32_t bits = h & 0x7FFF;
  // Avoids nearly empty pictures: with 3 of the 15 bits set, flipping them all gives 12.
  if (__builtin_popcount(bits) < 5) bits ^= 0x7FFF;
  Rgb main = kBlockColours[(h >> 16) % kBlockColours.size()];
  // Steps 1 to 5 places on from the main colour, wrapping round at the end of the palette.
  Rgb middle = kBlockColours[((h >> 16) % kBlockColours.size() + 1 + (h >> 24) % 5) % kBlockColours.size()];

  std::vector<std::uint8_t> rgba(size_t(kIdenticonSize) * kIdenticonSize * 4);
  auto put = [&](int x, int y, Rgb c) {
    std::uint8_t* p = &rgba[(size_t(y) * kIdenticonSize + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
  };
  for (int y = 0; y < kIdenticonSize; ++y)
    for (int x = 0; x < kIdenticonSize; ++x) put(x, y, kBackground);

  for (int row = 0; row < kGrid; ++row)
    for (int col = 0; col < kGrid; ++col) {
      // Columns 3 and 4 read the bits of columns 1 and 0, which makes the mirror image.
      int source = col < 3 ? col : kGrid - 1 - col;
      if (!(bits >> (row * 3 + source) & 1)) continue;
      Rgb colour = source == 2 ? middle : main;
      // A block is 18 pixels wide in its 20-pixel cell, so neighbours stay 2 pixels apart.
      int left = kOrigin + col * kCell + 1, top = kOrigin + row * kCell + 1;
      for (int y = 0; y < kCell - 2; ++y)
        for (int x = 0; x < kCell - 2; ++x)
          if (auto c = BlockPixel(x, y, kCell - 2, colour, kLook)) put(left + x, top + y, *c);
    }

  return PngBytes(rgba.data(), kIdenticonSize, kIdenticonSize, error);
}

}  // namespace profile_server
