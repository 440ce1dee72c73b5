#pragma once
// A fresh platform runtime per test, advanced by hand in frames of 1/60 s.

#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/runtime.h"

namespace testing_support {

class RuntimeTest : public ::testing::Test {
 protected:
  platform::Runtime runtime;

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.step(1.0f / 60);
  }
  void seconds(float s) { frames(int(s * 60 + 0.5f)); }
  // Canvas point (centre origin, y up) to screen pixels.
  platform::Vec2 pixel(platform::Vec2 canvas) { return runtime.screen().canvasToScreen(canvas); }
  void tapCanvas(platform::Vec2 canvas) {
    runtime.input().pointerDown(pixel(canvas));
    runtime.input().pointerUp(pixel(canvas));
    frames(1);
  }
};

}  // namespace testing_support
