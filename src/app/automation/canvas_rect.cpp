/*
 * Carries all four corners of the object's local rectangle through its transform and spans their
 * extremes, so a rotated or mirrored object still gives a width and height that are not negative.
 */
#include "app/automation/canvas_rect.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/screen.h"

namespace app {

platform::Rect CanvasRect(const platform::Object& object) {
  const platform::Rect r = object.rect().localRect();
  const platform::Affine toCanvas = object.rect().localToCanvas();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (platform::Vec2 corner : {platform::Vec2{r.x, r.y}, platform::Vec2{r.x + r.w, r.y},
                                platform::Vec2{r.x, r.y + r.h}, platform::Vec2{r.x + r.w, r.y + r.h}}) {
    // Converting before the comparison makes minY the upper edge.
    platform::Vec2 p = platform::ScreenMetrics::CanvasToTopLeft(toCanvas.apply(corner));
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace app
