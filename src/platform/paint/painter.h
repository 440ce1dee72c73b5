#pragma once
// A small CPU rasterizer for the pictures the game draws at start-up. Every shape is
// described by its signed distance (negative inside), so one formula gives every edge
// its anti-aliased coverage, and strokes, shadows and bevels come from the same
// distance. Coordinates are pixels with the origin at the bitmap's top-left corner and
// y down; pixel (x, y) covers [x, x + 1) x [y, y + 1). Angles are in degrees, 0 points
// right and 90 points down (clockwise on screen).

#include <span>
#include <vector>

#include "platform/math.h"
#include "platform/sprite.h"

namespace platform {

// A rectangle in bitmap pixels: top-left corner and size, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
};

enum class FillRule { NonZero, EvenOdd };

enum class BlendMode {
  SourceOver,  // paints over what is there
  Erase,       // removes the shape's coverage from what is there (cut-outs)
};

// How a bevelled block is lit: from the top-left, lighter edge there, darker edge at
// the bottom-right, and a soft highlight on the upper face.
struct BevelStyle {
  float edge = 0.11f;       // width of the bevelled rim, as a fraction of the shape's size
  float light = 0.38f;      // how far the lit rim moves towards white
  float shade = 0.32f;      // how far the shaded rim moves towards black
  float gloss = 0.22f;      // strength of the highlight on the upper face
  float gradient = 0.07f;   // top-to-bottom lightness change of the face
};

class Painter {
 public:
  explicit Painter(Bitmap& target) : target_(target) {}

  void setBlendMode(BlendMode mode) { mode_ = mode; }
  BlendMode blendMode() const { return mode_; }

  // Sets every pixel to `c` (no blending).
  void clear(Color c = Color::Clear());

  void fillRect(PixelRect r, Color c);
  void fillRoundedRect(PixelRect r, float radius, Color c);
  // The stroke is centred on the rectangle's outline.
  void strokeRoundedRect(PixelRect r, float radius, float width, Color c);
  // Vertical gradient from `top` at the rectangle's top edge to `bottom` at its bottom edge.
  void fillRoundedRectGradient(PixelRect r, float radius, Color top, Color bottom);

  void fillCircle(Vec2 centre, float radius, Color c);
  void fillEllipse(Vec2 centre, Vec2 radii, Color c, float rotationDegrees = 0);
  // A ring: the stroke is centred on the circle.
  void strokeCircle(Vec2 centre, float radius, float width, Color c);
  // Colour `inner` at `focus`, moving to `outer` at the circle's edge; the focus may sit
  // off centre for a lit-sphere look.
  void fillRadialGradient(Vec2 centre, float radius, Color inner, Color outer, Vec2 focus);
  void fillRadialGradient(Vec2 centre, float radius, Color inner, Color outer) {
    fillRadialGradient(centre, radius, inner, outer, centre);
  }

  // Any simple or self-intersecting polygon. `grow` widens the shape by that many
  // pixels with round corners (pass a shrunken polygon to get rounded corners).
  void fillPolygon(std::span<const Vec2> points, Color c, FillRule rule = FillRule::NonZero, float grow = 0);
  // The outline of the same shape (polygon widened by `grow`), stroke centred on it.
  void strokePolygon(std::span<const Vec2> points, float width, Color c, float grow = 0);

  // Thick lines with round caps and round joins.
  void strokeLine(Vec2 a, Vec2 b, float width, Color c);
  void strokePolyline(std::span<const Vec2> points, float width, Color c, bool closed = false);
  // An arc from `startDegrees` clockwise to `endDegrees`, round caps.
  void strokeArc(Vec2 centre, float radius, float startDegrees, float endDegrees, float width, Color c);

  // A blurred rounded rectangle: `blur` is about the width of the soft edge (twice the
  // Gaussian's sigma); the shadow's half-way line is the rectangle's outline.
  void dropShadow(PixelRect r, float radius, float blur, Color c);

  // A block: rounded shape filled with `base`, lit from the top-left.
  void bevelRoundedRect(PixelRect r, float radius, Color base, const BevelStyle& style = {});
  void bevelPolygon(std::span<const Vec2> points, float grow, Color base, const BevelStyle& style = {});

  // Draws another bitmap at an integer offset, multiplied by `tint`.
  void drawBitmap(const Bitmap& source, int left, int top, Color tint = Color::White());

 private:
  template <class ColourAt>
  void paint(float minX, float minY, float maxX, float maxY, ColourAt colourAt);
  template <class Shape>
  void bevel(float minX, float minY, float maxX, float maxY, float size, const Shape& shape, Color base,
             const BevelStyle& style);

  Bitmap& target_;
  BlendMode mode_ = BlendMode::SourceOver;
};

// Shape helpers.
std::vector<Vec2> RegularPolygonPoints(Vec2 centre, float radius, int sides, float rotationDegrees = -90);
// A star with `points` tips; the first tip points at `rotationDegrees` (-90 is up).
std::vector<Vec2> StarPoints(Vec2 centre, float outerRadius, float innerRadius, int points,
                             float rotationDegrees = -90);
// Points along an arc, clockwise from `startDegrees` to `endDegrees`, both ends included.
std::vector<Vec2> ArcPoints(Vec2 centre, Vec2 radii, float startDegrees, float endDegrees, int segments);
// A pointy-top hexagon with the given circumradius.
std::vector<Vec2> HexagonPoints(Vec2 centre, float radius);

// Colour helpers for shading: move a colour towards white or black by `amount` (0..1).
Color Lighten(Color c, float amount);
Color Darken(Color c, float amount);

}  // namespace platform
