#include "shell/art/app_icon.h"

#include <algorithm>
#include <array>

#include "platform/paint/painter.h"
#include "shell/art/palette.h"

namespace shell::art {

using namespace platform;
namespace {

constexpr Color kBackground = palette::kBackgroundDark;
constexpr Color kBlue = Color::FromRgb(palette::kBlocks[0]), kOrange = Color::FromRgb(palette::kBlocks[1]),
                kGreen = Color::FromRgb(palette::kBlocks[2]), kPurple = Color::FromRgb(palette::kBlocks[3]),
                kYellow = Color::FromRgb(palette::kBlocks[4]);
constexpr Color kEmpty = Color(1, 1, 1, 0);  // marks a free cell of the board

// The board as it appears on the icon, row by row from the top: an L piece in blue, a bar
// in orange and three single blocks, one free cell where the next piece fits.
constexpr std::array<std::array<Color, 3>, 3> kBoard = {{
    {kBlue, kOrange, kOrange},
    {kBlue, kEmpty, kYellow},
    {kBlue, kBlue, kGreen},
}};

}  // namespace

Bitmap PaintAppIcon(int size) {
  Bitmap bitmap(size, size);
  Painter p(bitmap);
  const float k = size / 256.0f;
  auto box = [k](float x, float y, float w, float h) { return PixelRect{x * k, y * k, w * k, h * k}; };

  p.dropShadow(box(16, 22, 224, 224), 48 * k, 14 * k, Color(0, 0, 0, 0.45f));
  p.fillRoundedRectGradient(box(16, 12, 224, 224), 48 * k, Lighten(kBackground, 0.08f), kBackground);
  p.strokeRoundedRect(box(17, 13, 222, 222), 47 * k, 2 * k, Color(1, 1, 1, 0.10f));

  constexpr float kGrid = 40, kPitch = 60, kCell = 56, kTop = 36;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      PixelRect cell = box(kGrid + col * kPitch, kTop + row * kPitch, kCell, kCell);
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


}  // namespace shell::art
