#include "shell/art/block_symbols.h"

#include <vector>

namespace shell::art {

using namespace platform;

void PaintBlockSymbol(Painter& p, int index, Vec2 centre, float radius, Color blockColour) {
  // Deep enough to stand out on the lightest colour (yellow), soft enough to stay a mark.
  const Color ink = Darken(blockColour, 0.55f).withAlpha(0.9f);
  const float r = radius;
  switch (index) {
    case 0:  // ring
      p.strokeCircle(centre, r * 0.68f, r * 0.34f, ink);
      break;
    case 1: {  // triangle, point up; its centroid sits a little low so it looks centred
      auto pts = RegularPolygonPoints(centre + Vec2{0, r * 0.12f}, r * 0.95f, 3, -90);
      p.fillPolygon(pts, ink, FillRule::NonZero, r * 0.08f);
      break;
    }
    case 2: {  // plus
      const float arm = r * 0.85f, width = r * 0.42f;
      p.strokeLine(centre + Vec2{-arm, 0}, centre + Vec2{arm, 0}, width, ink);
      p.strokeLine(centre + Vec2{0, -arm}, centre + Vec2{0, arm}, width, ink);
      break;
    }
    case 3: {  // diamond
      auto pts = RegularPolygonPoints(centre, r * 0.92f, 4, -90);
      p.fillPolygon(pts, ink, FillRule::NonZero, r * 0.06f);
      break;
    }
    case 4: {  // star
      auto pts = StarPoints(centre + Vec2{0, r * 0.06f}, r * 1.02f, r * 0.44f, 5);
      p.fillPolygon(pts, ink, FillRule::NonZero, r * 0.05f);
      break;
    }
    case 5: {  // three bars
      const float half = r * 0.8f, width = r * 0.3f, gap = r * 0.62f;
      for (int i = -1; i <= 1; ++i)
        p.strokeLine(centre + Vec2{-half, gap * float(i)}, centre + Vec2{half, gap * float(i)}, width, ink);
      break;
    }
    default:
      break;
  }
}

}  // namespace shell::art
