#pragma once
// Where an object lies on the canvas as scripts see it: the bounding box of its rectangle
// after every parent's position, scale and rotation, in layout units with the origin at
// the canvas's top-left corner and y down.

#include "platform/math.h"

namespace platform {
class Object;
}

namespace app {

platform::Rect CanvasRect(const platform::Object& object);

}  // namespace app
