#pragma once
// The screen (window or headless surface) in pixels and how the 720 x 1280 canvas is
// letterboxed into it. Canvas space here has its origin at the canvas centre, y up.

#include "platform/math.h"
#include "platform/scene_changes.h"

namespace platform {

class ScreenMetrics {
 public:
  static constexpr float kCanvasWidth = 720, kCanvasHeight = 1280;

  int width() const { return width_; }
  int height() const { return height_; }
  void setSize(int w, int h) {
    SetShown(width_, w > 0 ? w : 1);
    SetShown(height_, h > 0 ? h : 1);
  }

  // Pixels per layout unit, and the pixel offset of the canvas's top-left corner.
  float scale() const;
  Vec2 offset() const;

  Vec2 screenToCanvas(Vec2 pixel) const;   // pixel: origin top-left, y down
  Vec2 canvasToScreen(Vec2 canvas) const;
  Vec2 screenToWorld(Vec2 pixel) const;    // world: canvas / 128
  Vec2 worldToScreen(Vec2 world) const;

  // Canvas coordinates with the origin at the top-left corner and y down (the form
  // used by scripts and draw lists) to and from centre-origin canvas space.
  static Vec2 TopLeftToCanvas(Vec2 p) { return {p.x - kCanvasWidth / 2, kCanvasHeight / 2 - p.y}; }
  static Vec2 CanvasToTopLeft(Vec2 p) { return {p.x + kCanvasWidth / 2, kCanvasHeight / 2 - p.y}; }

 private:
  int width_ = 1080, height_ = 1920;
};

}  // namespace platform
