/*
 * Rasterizes shapes into a bitmap by working out a colour at each pixel centre. The fill, stroke,
 * shadow and bevel methods hand paint a bounding box and a function from position to colour, in
 * most cases a signed distance turned into alpha by Coverage. paint clips the box to the target
 * and passes visible results to BlendPixel, which applies the current blend mode. clear writes the
 * bytes directly, and drawBitmap does its own clipping before BlendPixel. Each call composites
 * onto what earlier calls left, so the order of calls is the stacking order.
 */
#include "platform/paint/painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Coverage of a pixel whose centre lies `distance` pixels outside the edge: a one-pixel
// wide linear ramp across the edge, which is exact for straight edges and close for
// gentle curves.
float Coverage(float distance) { return Clamp01(0.5f - distance); }

// Eases from 0 to 1 with a flat slope at both ends; a quarter of the way in gives about 0.16. The
// edges must differ, since their difference is the divisor.
float SmoothStep(float edge0, float edge1, float x) {
  float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Adding 0.5 before truncation rounds to the nearest byte, so 0.5 becomes 128.
uint8_t ToByte(float v) { return uint8_t(Clamp01(v) * 255.0f + 0.5f); }

// 0.5 * erfc(x): how much of a Gaussian blur's weight lies beyond a straight edge at
// distance x (in units of sigma * sqrt 2). Tabulated, because a shadow asks for it at
// every pixel.
float HalfErfc(float x) {
  constexpr int kSteps = 64;  // per unit of x
  constexpr float kReach = 4;  // beyond this the value is 0 or 1 to float precision
  static const std::vector<float> table = [] {
    // 514 entries: 513 samples from -4 to 4 in steps of 1/64 and one spare, so that table[i + 1]
    // stays in range even when an x just under 4 rounds up to index 512.
    std::vector<float> t(size_t(2 * kReach * kSteps) + 2);
    for (size_t i = 0; i < t.size(); ++i) t[i] = 0.5f * std::erfc(float(i) / kSteps - kReach);
    return t;
  }();
  // NaN fails both range tests below and would reach the conversion to an index, so it is caught
  // first.
  if (std::isnan(x)) return 0;
  if (x <= -kReach) return 1;
  if (x >= kReach) return 0;
  // Maps x onto table positions: x = 0 lands on 256, the entry that holds 0.5. The fraction then
  // interpolates between neighbours.
  float f = (x + kReach) * kSteps;
  size_t i = size_t(f);
  float frac = f - float(i);
  return table[i] + (table[i + 1] - table[i]) * frac;
}

float Radians(float degrees) { return degrees * kPi / 180.0f; }

// A rounded rectangle as a distance field, with its constants worked out once.
struct RoundedRectShape {
  Vec2 centre, inner;  // inner: half size less the radius
  float radius;
  RoundedRectShape(PixelRect r, float cornerRadius) {
    Vec2 half{r.w / 2, r.h / 2};
    centre = {r.x + half.x, r.y + half.y};
    // Capping the radius at half the shorter side keeps `inner` from going negative. A 40 x 20
    // rectangle with radius 30 gets radius 10 and becomes a capsule.
    radius = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
    inner = {half.x - radius, half.y - radius};
  }
  // Folds the point into one quadrant and measures from the corner of the inner rectangle. If both
  // parts are positive, the nearest outline is the corner arc; otherwise it is a side. For a 40 x
  // 20 rectangle at the origin with radius 5, (40, 10) gives 0, while (39, 19) gives sqrt(32) - 5,
  // about 0.66, outside although within the square corner.
  float distance(Vec2 p) const {
    float qx = std::fabs(p.x - centre.x) - inner.x, qy = std::fabs(p.y - centre.y) - inner.y;
    if (qx > 0 && qy > 0) return std::sqrt(qx * qx + qy * qy) - radius;
    return std::max(qx, qy) - radius;
  }
  // Outward unit normal: along the nearest side, or out from the corner's centre.
  Vec2 normal(Vec2 p) const {
    // The signs undo the folding by fabs, so the normal points out of the quadrant the point is
    // really in.
    float sx = p.x < centre.x ? -1.0f : 1.0f, sy = p.y < centre.y ? -1.0f : 1.0f;
    float qx = std::fabs(p.x - centre.x) - inner.x, qy = std::fabs(p.y - centre.y) - inner.y;
    if (qx > 0 && qy > 0) {
      float len = std::sqrt(qx * qx + qy * qy);
      return {sx * qx / len, sy * qy / len};
    }
    return qx > qy ? Vec2(sx, 0) : Vec2(0, sy);
  }
};

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 e = b - a, w = p - a;
  float len2 = Dot(e, e);
  // Clamping the projection to the segment makes points past an end measure to that end, which
  // gives lines their round caps. A zero-length segment measures to `a` instead of dividing by
  // zero.
  float t = len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0.0f;
  return (w - e * t).length();
}

float PolygonDistance(std::span<const Vec2> pts, Vec2 p, FillRule rule) {
  float best = std::numeric_limits<float>::max();
  int winding = 0;
  bool oddInside = false;
  // `j` trails `i` and starts at the last point, so the closing edge is covered without repeating
  // the first point. The nearest squared distance is kept and its root taken once after the loop.
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    Vec2 a = pts[j], b = pts[i];
    Vec2 e = b - a, w = p - a;
    float len2 = Dot(e, e);
    float t = len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0.0f;
    Vec2 d = w - e * t;
    best = std::min(best, Dot(d, d));
    // Crossings of the ray from p towards +x decide inside and outside.
    if ((a.y <= p.y) != (b.y <= p.y)) {
      // The half-open test above counts a vertex shared by two edges once and rejects horizontal
      // edges, so this division has a non-zero divisor.
      float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x) {
        oddInside = !oddInside;
        // Edges going down the screen count +1 and edges going up -1. In the middle of a
        // five-pointed star drawn in one stroke the ray crosses two edges of the same direction:
        // winding 2 is filled under NonZero, while an even count is a hole under EvenOdd.
        winding += b.y > a.y ? 1 : -1;
      }
    }
  }
  bool inside = rule == FillRule::EvenOdd ? oddInside : winding != 0;
  float dist = std::sqrt(best);
  return inside ? -dist : dist;
}

// Gives a polygon the distance and normal pair that bevel expects. It views the caller's points
// without copying them, so they must outlive it.
struct PolygonShape {
  std::span<const Vec2> points;
  float grow;
  float distance(Vec2 p) const { return PolygonDistance(points, p, FillRule::NonZero) - grow; }
  Vec2 normal(Vec2 p) const {
    const float h = 0.5f;
    // Central difference of the distance over one pixel, at the cost of four passes over the
    // edges. Where the differences cancel, the zero vector is returned, which bevel treats as
    // neither lit nor shaded.
    Vec2 n{distance(Vec2(p.x + h, p.y)) - distance(Vec2(p.x - h, p.y)),
           distance(Vec2(p.x, p.y + h)) - distance(Vec2(p.x, p.y - h))};
    float len = n.length();
    return len > 1e-6f ? n / len : Vec2();
  }
};

// Distance to an ellipse, a first-order approximation that is accurate near the outline,
// which is all the coverage needs.
float EllipseDistance(Vec2 q, Vec2 radii) {
  Vec2 a{q.x / radii.x, q.y / radii.y};
  Vec2 b{q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)};
  float k0 = a.length(), k1 = b.length();
  // At the centre both lengths vanish; the nearest outline point is then one shorter radius away.
  if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
  // k0 is 1 on the outline, and k1 / k0 is the slope of k0, so this converts the excess into
  // pixels. With both radii 10 and q = (12, 0), k0 is 1.2 and k1 is 0.12, giving 2; for a circle
  // the result is exact.
  return k0 * (k0 - 1) / k1;
}

struct Bounds {
  float minX, minY, maxX, maxY;
};

Bounds PointBounds(std::span<const Vec2> pts, float margin) {
  // Starts inside out so that the first point sets all four sides. lowest() is needed for the
  // maxima because min() is the smallest positive float.
  Bounds b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
           std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (Vec2 p : pts) {
    b.minX = std::min(b.minX, p.x);
    b.minY = std::min(b.minY, p.y);
    b.maxX = std::max(b.maxX, p.x);
    b.maxY = std::max(b.maxY, p.y);
  }
  return {b.minX - margin, b.minY - margin, b.maxX + margin, b.maxY + margin};
}

// Writes colour `c` (alpha already scaled by coverage) into one pixel.
inline void BlendPixel(uint8_t* px, const Color& c, BlendMode mode) {
  constexpr float kByte = 1 / 255.0f;
  float sa = Clamp01(c.a);
  if (mode == BlendMode::Erase) {
    // Erasing scales only the alpha and ignores the source colour: alpha 200 erased at 0.5 becomes
    // 100.
    px[3] = ToByte(px[3] * kByte * (1 - sa));
    return;
  }
  // An opaque source or an empty destination needs no mixing. Past this point the destination has
  // some alpha and the source is not opaque, so outA is above zero and can be divided by.
  if (sa >= 1 || px[3] == 0) {
    px[0] = ToByte(c.r), px[1] = ToByte(c.g), px[2] = ToByte(c.b), px[3] = ToByte(sa);
    return;
  }
  // Source-over with straight alpha: blend premultiplied, then divide back out.
  float keep = px[3] * kByte * (1 - sa);
  float outA = sa + keep;
  // `dst` carries an extra 1/255 because the stored channels are bytes while the source colour
  // runs from 0 to 1. White at alpha 0.5 over opaque black gives 128 in each channel and alpha
  // 255.
  float inv = 1 / outA, src = sa * inv, dst = keep * kByte * inv;
  px[0] = ToByte(c.r * src + px[0] * dst);
  px[1] = ToByte(c.g * src + px[1] * dst);
  px[2] = ToByte(c.b * src + px[2] * dst);
  px[3] = ToByte(outA);
}

Color WithCoverage(Color c, float coverage) { return {c.r, c.g, c.b, c.a * coverage}; }

}  // namespace

// The target colour takes its alpha from `c`, so the shift leaves transparency as it was.
Color Lighten(Color c, float amount) { return Lerp(c, Color(1, 1, 1, c.a), Clamp01(amount)); }
Color Darken(Color c, float amount) { return Lerp(c, Color(0, 0, 0, c.a), Clamp01(amount)); }

// The loop behind every shape method. The box may be larger than the shape but must contain it,
// since pixels outside are not evaluated; `colourAt` gets pixel centres and returns straight-alpha
// colour with coverage already in the alpha.
template <class ColourAt>
void Painter::paint(float minX, float minY, float maxX, float maxY, ColourAt colourAt) {
  if (target_.empty()) return;
  // One pixel of slack on each side for the anti-aliased edge, clamped to the bitmap
  // before converting (the bounds of a wild shape may be huge or not a number).
  auto clampTo = [](float v, int limit) { return std::isnan(v) ? 0 : int(std::clamp(v, 0.0f, float(limit))); };
  // Lower bounds are inclusive and upper ones exclusive: a shape from 3.2 to 7.5 visits columns 2
  // to 8.
  int x0 = clampTo(std::floor(minX) - 1, target_.width), y0 = clampTo(std::floor(minY) - 1, target_.height);
  int x1 = clampTo(std::ceil(maxX) + 1, target_.width), y1 = clampTo(std::ceil(maxY) + 1, target_.height);
  if (x0 >= x1 || y0 >= y1) return;
  const BlendMode mode = mode_;
  for (int y = y0; y < y1; ++y) {
    uint8_t* px = target_.pixel(0, y) + size_t(x0) * 4;
    for (int x = x0; x < x1; ++x, px += 4) {
      Color c = colourAt(Vec2(x + 0.5f, y + 0.5f));
      if (c.a > 0) BlendPixel(px, c, mode);
    }
  }
}

// Replaces the bytes whatever the blend mode is, so it also resets alpha while Erase is set.
void Painter::clear(Color c) {
  for (size_t i = 0; i + 3 < target_.rgba.size(); i += 4) {
    target_.rgba[i] = ToByte(c.r), target_.rgba[i + 1] = ToByte(c.g);
    target_.rgba[i + 2] = ToByte(c.b), target_.rgba[i + 3] = ToByte(c.a);
  }
}

void Painter::fillRect(PixelRect r, Color c) {
  // Exact area coverage: the overlap of the pixel square with the rectangle.
  paint(r.x, r.y, r.x + r.w, r.y + r.h, [&](Vec2 p) {
    // Back from the pixel centre to its top-left corner. For a rectangle from x = 2.25 to 5.25,
    // pixel 2 is covered 0.75 and pixel 5 0.25. Each overlap is clamped on its own, because two
    // negative ones would multiply to a positive coverage.
    float px = p.x - 0.5f, py = p.y - 0.5f;
    float ox = std::min(px + 1, r.x + r.w) - std::max(px, r.x);
    float oy = std::min(py + 1, r.y + r.h) - std::max(py, r.y);
    return WithCoverage(c, Clamp01(ox) * Clamp01(oy));
  });
}

void Painter::fillRoundedRect(PixelRect r, float radius, Color c) {
  RoundedRectShape shape(r, radius);
  paint(r.x, r.y, r.x + r.w, r.y + r.h, [&](Vec2 p) { return WithCoverage(c, Coverage(shape.distance(p))); });
}

void Painter::strokeRoundedRect(PixelRect r, float radius, float width, Color c) {
  // Taking the absolute distance less half the width turns the outline into a band, so width 4
  // reaches 2 pixels each way and the box grows to match. A line thinner than a pixel fades
  // instead of vanishing: width 0.5 peaks at 0.75 coverage.
  float half = width / 2;
  RoundedRectShape shape(r, radius);
  paint(r.x - half, r.y - half, r.x + r.w + half, r.y + r.h + half,
        [&](Vec2 p) { return WithCoverage(c, Coverage(std::fabs(shape.distance(p)) - half)); });
}

void Painter::fillRoundedRectGradient(PixelRect r, float radius, Color top, Color bottom) {
  RoundedRectShape shape(r, radius);
  paint(r.x, r.y, r.x + r.w, r.y + r.h, [&](Vec2 p) {
    float t = r.h > 0 ? Clamp01((p.y - r.y) / r.h) : 0.0f;
    return WithCoverage(Lerp(top, bottom, t), Coverage(shape.distance(p)));
  });
}

void Painter::fillCircle(Vec2 centre, float radius, Color c) {
  paint(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
        [&](Vec2 p) { return WithCoverage(c, Coverage((p - centre).length() - radius)); });
}

void Painter::fillEllipse(Vec2 centre, Vec2 radii, Color c, float rotationDegrees) {
  if (radii.x <= 0 || radii.y <= 0) return;
  float cs = std::cos(Radians(rotationDegrees)), sn = std::sin(Radians(rotationDegrees));
  // The longer radius on both axes makes the box hold the ellipse at any rotation.
  float reach = std::max(radii.x, radii.y);
  paint(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, [&](Vec2 p) {
    Vec2 d = p - centre;
    Vec2 q{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};  // into the ellipse's own frame
    return WithCoverage(c, Coverage(EllipseDistance(q, radii)));
  });
}

void Painter::strokeCircle(Vec2 centre, float radius, float width, Color c) {
  float reach = radius + width / 2;
  paint(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, [&](Vec2 p) {
    return WithCoverage(c, Coverage(std::fabs((p - centre).length() - radius) - width / 2));
  });
}

void Painter::fillRadialGradient(Vec2 centre, float radius, Color inner, Color outer, Vec2 focus) {
  // The distance from the focus to the far side of the circle, for a focus inside it. With radius
  // 10 and the focus 4 pixels left of centre the span is 14, so the gradient is at 6/14 on the
  // left edge and reaches `outer` on the right.
  float span = radius + (focus - centre).length();
  paint(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, [&](Vec2 p) {
    float t = span > 0 ? Clamp01((p - focus).length() / span) : 0.0f;
    return WithCoverage(Lerp(inner, outer, t), Coverage((p - centre).length() - radius));
  });
}

void Painter::fillPolygon(std::span<const Vec2> points, Color c, FillRule rule, float grow) {
  // Fewer than three points enclose no area, so nothing is drawn.
  if (points.size() < 3) return;
  Bounds b = PointBounds(points, grow);
  paint(b.minX, b.minY, b.maxX, b.maxY,
        [&](Vec2 p) { return WithCoverage(c, Coverage(PolygonDistance(points, p, rule) - grow)); });
}

void Painter::strokePolygon(std::span<const Vec2> points, float width, Color c, float grow) {
  if (points.size() < 3) return;
  float half = width / 2;
  Bounds b = PointBounds(points, grow + half);
  paint(b.minX, b.minY, b.maxX, b.maxY, [&](Vec2 p) {
    // Subtracting `grow` moves the zero line outwards before the band is cut: grow 3 with width 2
    // paints from 2 to 4 pixels outside the polygon.
    float d = PolygonDistance(points, p, FillRule::NonZero) - grow;
    return WithCoverage(c, Coverage(std::fabs(d) - half));
  });
}

void Painter::strokeLine(Vec2 a, Vec2 b, float width, Color c) {
  Vec2 pts[2] = {a, b};
  strokePolyline(pts, width, c, false);
}

void Painter::strokePolyline(std::span<const Vec2> points, float width, Color c, bool closed) {
  if (points.empty()) return;
  float half = width / 2;
  Bounds b = PointBounds(points, half);
  paint(b.minX, b.minY, b.maxX, b.maxY, [&](Vec2 p) {
    // The nearest distance over all segments is taken before blending once, so a translucent line
    // does not get darker where its segments join.
    float best = std::numeric_limits<float>::max();
    // A single point has no segment and is drawn as a round dot.
    if (points.size() == 1) best = (p - points[0]).length();
    for (size_t i = 1; i < points.size(); ++i) best = std::min(best, SegmentDistance(p, points[i - 1], points[i]));
    if (closed && points.size() > 2) best = std::min(best, SegmentDistance(p, points.back(), points.front()));
    return WithCoverage(c, Coverage(best - half));
  });
}

void Painter::strokeArc(Vec2 centre, float radius, float startDegrees, float endDegrees, float width, Color c) {
  float a0 = Radians(startDegrees), span = Radians(endDegrees - startDegrees);
  // An end before the start draws nothing. To sweep across 0 degrees, pass an end above 360, such
  // as 350 to 370.
  if (span < 0) return;
  Vec2 e0 = centre + Vec2(std::cos(a0), std::sin(a0)) * radius;
  Vec2 e1 = centre + Vec2(std::cos(a0 + span), std::sin(a0 + span)) * radius;
  float half = width / 2, reach = radius + half;
  paint(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, [&](Vec2 p) {
    Vec2 q = p - centre;
    // The pixel's angle from the start, brought into one turn. For an arc from 350 to 370, a pixel
    // at 5 degrees gives -345, then 15 after the wrap, which is within the span of 20. Pixels
    // outside the sweep measure to the nearer end point, which makes the round caps.
    float rel = std::fmod(std::atan2(q.y, q.x) - a0, 2 * kPi);
    if (rel < 0) rel += 2 * kPi;
    float d = rel <= span ? std::fabs(q.length() - radius) : std::min((p - e0).length(), (p - e1).length());
    return WithCoverage(c, Coverage(d - half));
  });
}

void Painter::dropShadow(PixelRect r, float radius, float blur, Color c) {
  // The floor on sigma keeps a zero blur from dividing by zero and leaves a nearly hard edge. A
  // blur of 8 gives sigma 4 and reach 12; past three sigmas only about 0.1% of the weight remains.
  float sigma = std::max(blur / 2, 0.01f);
  float reach = 3 * sigma;
  float scale = 1 / (sigma * std::sqrt(2.0f));
  // A blurred rounded rectangle is close to the Gaussian's cumulative curve across the
  // outline's distance; exact for straight edges, soft and round at the corners.
  RoundedRectShape shape(r, radius);
  paint(r.x - reach, r.y - reach, r.x + r.w + reach, r.y + r.h + reach,
        [&](Vec2 p) { return WithCoverage(c, HalfErfc(shape.distance(p) * scale)); });
}

// Shades each pixel in layers, each altering the colour of the one before: vertical gradient, rim
// light or shade by depth and normal, then the gloss. Shape must supply distance() and normal(),
// both in the same pixel space as the box.
template <class Shape>
void Painter::bevel(float minX, float minY, float maxX, float maxY, float size, const Shape& shape, Color base,
                    const BevelStyle& style) {
  // At least one pixel, which also keeps the SmoothStep ranges below from collapsing. A size of 40
  // with the default edge gives a rim of 4.4 pixels.
  float edge = std::max(1.0f, style.edge * size);
  float height = std::max(1.0f, maxY - minY);
  // Shading moves towards a deeper tone of the same hue (the colour squared), which
  // keeps yellows golden instead of olive.
  Color deep{base.r * base.r * 0.7f, base.g * base.g * 0.7f, base.b * base.b * 0.7f, base.a};
  Color top = Lighten(base, style.gradient), bottom = Lerp(base, deep, style.gradient);
  // Unit vector towards the light, up and to the left because y runs down.
  const Vec2 light{-0.70710678f, -0.70710678f};
  paint(minX, minY, maxX, maxY, [&](Vec2 p) {
    float d = shape.distance(p);
    float cover = Coverage(d);
    if (cover <= 0) return Color(0, 0, 0, 0);
    float t = Clamp01((p.y - minY) / height);
    Color c = Lerp(top, bottom, t);
    float depth = -d;
    // The rim: its outward normal (the distance's gradient) against the light decides
    // whether it is lit or shaded.
    float rim = 1 - SmoothStep(edge * 0.55f, edge, depth);
    // The rim is at full strength to 0.55 of the edge depth and gone at the full depth, so the
    // normal, costly for polygons, is not computed for the interior.
    if (rim > 0) {
      float lit = Dot(shape.normal(p), light);
      // The left side of a rectangle has normal (-1, 0) and gets lit = 0.71; the right side gets
      // -0.71, and the minus sign before `shade` makes its blend amount positive.
      c = lit > 0 ? Lighten(c, style.light * lit * rim) : Lerp(c, deep, Clamp01(-style.shade * lit * rim));
    }
    // A soft highlight over the upper face, fading out towards the middle and the right.
    float upper = 1 - SmoothStep(0.08f, 0.55f, t);
    if (upper > 0) {
      // The gloss starts near the inner end of the rim and is full at 1.8 edge widths, so it stays
      // off the outline. `across` then halves it by the right side.
      float face = SmoothStep(edge * 0.9f, edge * 1.8f, depth);
      float across = 1 - 0.5f * Clamp01((p.x - minX) / std::max(1.0f, maxX - minX));
      c = Lighten(c, style.gloss * face * upper * across);
    }
    c.a = base.a * cover;
    return c;
  });
}

void Painter::bevelRoundedRect(PixelRect r, float radius, Color base, const BevelStyle& style) {
  bevel(r.x, r.y, r.x + r.w, r.y + r.h, std::min(r.w, r.h), RoundedRectShape(r, radius), base, style);
}

void Painter::bevelPolygon(std::span<const Vec2> points, float grow, Color base, const BevelStyle& style) {
  if (points.size() < 3) return;
  Bounds b = PointBounds(points, grow);
  // Uses the shorter side of the grown bounds, so a long thin polygon does not get a rim too wide
  // for it.
  float size = std::min(b.maxX - b.minX, b.maxY - b.minY);
  bevel(b.minX, b.minY, b.maxX, b.maxY, size, PolygonShape{points, grow}, base, style);
}

// Copies pixels one to one without resampling, skipping those that fall off the target, so
// negative offsets work. The current blend mode applies: under Erase the source's alpha cuts a
// hole and its colours are ignored.
void Painter::drawBitmap(const Bitmap& source, int left, int top, Color tint) {
  for (int sy = 0; sy < source.height; ++sy) {
    int y = top + sy;
    if (y < 0 || y >= target_.height) continue;
    for (int sx = 0; sx < source.width; ++sx) {
      int x = left + sx;
      if (x < 0 || x >= target_.width) continue;
      const uint8_t* s = source.pixel(sx, sy);
      if (s[3] == 0) continue;
      Color c{s[0] / 255.0f * tint.r, s[1] / 255.0f * tint.g, s[2] / 255.0f * tint.b, s[3] / 255.0f * tint.a};
      BlendPixel(target_.pixel(x, y), c, mode_);
    }
  }
}

std::vector<Vec2> RegularPolygonPoints(Vec2 centre, float radius, int sides, float rotationDegrees) {
  std::vector<Vec2> pts;
  for (int i = 0; i < sides; ++i) {
    // The first corner lies at the rotation angle and the rest follow clockwise on screen: four
    // sides from -90 give up, right, down, left. Zero sides give an empty list, which the polygon
    // methods ignore.
    float a = Radians(rotationDegrees + 360.0f * i / sides);
    pts.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
  }
  return pts;
}

std::vector<Vec2> StarPoints(Vec2 centre, float outerRadius, float innerRadius, int points, float rotationDegrees) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    float a = Radians(rotationDegrees + 180.0f * i / points);
    // Even indices are tips and odd ones notches, half a tip's spacing apart: five tips make ten
    // points 36 degrees apart.
    float r = i % 2 == 0 ? outerRadius : innerRadius;
    pts.push_back(centre + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return pts;
}

std::vector<Vec2> ArcPoints(Vec2 centre, Vec2 radii, float startDegrees, float endDegrees, int segments) {
  std::vector<Vec2> pts;
  segments = std::max(1, segments);
  // The inclusive end yields one point more than there are segments: 0 to 90 in three segments
  // gives 0, 30, 60 and 90.
  for (int i = 0; i <= segments; ++i) {
    float a = Radians(startDegrees + (endDegrees - startDegrees) * i / segments);
    pts.push_back(centre + Vec2(std::cos(a) * radii.x, std::sin(a) * radii.y));
  }
  return pts;
}

std::vector<Vec2> HexagonPoints(Vec2 centre, float radius) { return RegularPolygonPoints(centre, radius, 6, -90); }

}  // namespace platform
