#pragma once
// Pointer events and the handler interfaces that components implement to receive them.
// An event goes to the front-most object under the pointer that accepts touches and
// then up its parent chain to the first component that handles that kind of event.

#include "platform/math.h"

namespace platform {

class Object;

struct PointerEvent {
  int pointerId = 0;
  Vec2 screenPosition;       // pixels, origin top-left, y down
  Vec2 canvasPosition;       // layout units, canvas centre origin, y up
  Vec2 canvasDelta;          // movement since the previous event, layout units
  Vec2 pressCanvasPosition;  // where the pointer went down
  Object* hitObject = nullptr;    // front-most touchable object under the pointer
  Object* pressObject = nullptr;  // object that received the pointer down
  bool dragging = false;
};

struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void OnPointerDown(PointerEvent& e) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void OnPointerUp(PointerEvent& e) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void OnPointerClick(PointerEvent& e) = 0; };
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void OnBeginDrag(PointerEvent& e) = 0; };
struct DragHandler { virtual ~DragHandler() = default; virtual void OnDrag(PointerEvent& e) = 0; };
// A mouse wheel or a touchpad's two-finger scroll over the object: `steps` in wheel notches
// (fractional from touchpads), positive y to see what is above, positive x what is right.
struct ScrollHandler { virtual ~ScrollHandler() = default; virtual void OnScroll(PointerEvent& e, Vec2 steps) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void OnEndDrag(PointerEvent& e) = 0; };

// Objects that accept touches carry a component deriving from this; the hit test asks it.
struct TouchTarget {
  virtual ~TouchTarget() = default;
  virtual bool acceptsTouches() const = 0;
};

}  // namespace platform
