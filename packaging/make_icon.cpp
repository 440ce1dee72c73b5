// Paints the game's application icon with the game's own painter: a dark rounded tile
// holding a 3 x 3 board with a few blocks in the house colours. Writes one PNG per size
// in the icon-theme layout, `<out dir>/<size>x<size>/apps/blockpuzzle.png`, ready to be
// installed under share/icons/hicolor.
//
//   blockpuzzle-icon OUT_DIR SIZE...

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/image_codec.h"
#include "platform/paint/painter.h"
#include "platform/paint/palette.h"

namespace {

using platform::Color;

constexpr Color kBackground = platform::palette::kBackgroundDark;
constexpr Color kBlue = Color::FromRgb(platform::palette::kBlocks[0]), kOrange = Color::FromRgb(platform::palette::kBlocks[1]),
                kGreen = Color::FromRgb(platform::palette::kBlocks[2]), kPurple = Color::FromRgb(platform::palette::kBlocks[3]),
                kYellow = Color::FromRgb(platform::palette::kBlocks[4]);
constexpr Color kEmpty = Color(1, 1, 1, 0);  // marks a free cell of the board

// The board as it appears on the icon, row by row from the top: an L piece in blue, a bar
// in orange and three single blocks, one free cell where the next piece fits.
constexpr std::array<std::array<Color, 3>, 3> kBoard = {{
    {kBlue, kOrange, kOrange},
    {kBlue, kEmpty, kYellow},
    {kBlue, kBlue, kGreen},
}};

// Drawn on a 256-unit square and scaled, so every size has the same proportions.
platform::Bitmap PaintIcon(int size) {
  platform::Bitmap bitmap(size, size);
  platform::Painter p(bitmap);
  const float k = size / 256.0f;
  auto box = [k](float x, float y, float w, float h) { return platform::PixelRect{x * k, y * k, w * k, h * k}; };

  p.dropShadow(box(16, 22, 224, 224), 48 * k, 14 * k, Color(0, 0, 0, 0.45f));
  p.fillRoundedRectGradient(box(16, 12, 224, 224), 48 * k, platform::Lighten(kBackground, 0.08f), kBackground);
  p.strokeRoundedRect(box(17, 13, 222, 222), 47 * k, 2 * k, Color(1, 1, 1, 0.10f));

  constexpr float kGrid = 40, kPitch = 60, kCell = 56, kTop = 36;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      platform::PixelRect cell = box(kGrid + col * kPitch, kTop + row * kPitch, kCell, kCell);
      const Color& colour = kBoard[row][col];
      if (colour.a == 0) {
        p.fillRoundedRect(cell, 10 * k, Color(1, 1, 1, 0.07f));
        p.strokeRoundedRect(cell, 10 * k, std::max(1.0f, 3 * k), Color(1, 1, 1, 0.22f));
      } else {
        p.bevelRoundedRect(cell, 10 * k, colour);
      }
    }
  }
  // A purple block held just above the free cell, about to drop in: its shadow falls on the cell.
  p.dropShadow(box(102, 100, 52, 52), 10 * k, 12 * k, Color(0, 0, 0, 0.55f));
  p.bevelRoundedRect(box(106, 84, 52, 52), 10 * k, kPurple);
  return bitmap;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  const std::string outDir = argv[1];
  for (int i = 2; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "%s: icon size must lie between 16 and 1024, not '%s'\n", argv[0], argv[i]);
      return 2;
    }
    std::string path = outDir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/blockpuzzle.png";
    if (!platform::EncodePng(PaintIcon(size), path)) return 1;
  }
  return 0;
}
