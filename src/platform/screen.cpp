/*
 * Fits the canvas into the screen with one scale for both axes, and chains pixel, canvas and world
 * conversions through that scale and offset.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/rect_transform.h"

namespace platform {

float ScreenMetrics::scale() const { return std::min(width_ / kCanvasWidth, height_ / kCanvasHeight); }

// Splits the leftover pixels evenly: at 1080 x 2400 the scale is min(1.5, 1.875) = 1.5, giving an
// offset of (0, 240).
Vec2 ScreenMetrics::offset() const {
  float s = scale();
  return {(width_ - kCanvasWidth * s) / 2, (height_ - kCanvasHeight * s) / 2};
}

Vec2 ScreenMetrics::screenToCanvas(Vec2 pixel) const {
  Vec2 topLeft = (pixel - offset()) / scale();
  return TopLeftToCanvas(topLeft);
}

Vec2 ScreenMetrics::canvasToScreen(Vec2 canvas) const { return CanvasToTopLeft(canvas) * scale() + offset(); }

Vec2 ScreenMetrics::screenToWorld(Vec2 pixel) const {
  return screenToCanvas(pixel) / RectTransform::kLayoutUnitsPerWorldUnit;
}

Vec2 ScreenMetrics::worldToScreen(Vec2 world) const {
  return canvasToScreen(world * RectTransform::kLayoutUnitsPerWorldUnit);
}

}  // namespace platform
