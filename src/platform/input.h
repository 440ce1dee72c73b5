#pragma once
// Input of one frame: pointer events queued by the backend (window or script), routed to
// objects during the frame; the back key; window focus changes.

#include <deque>
#include <optional>
#include <vector>

#include "platform/pointer.h"
#include "platform/weak.h"

namespace platform {

class Object;
class ScreenMetrics;
class Component;

class Input {
 public:
  enum class Kind { Down, Move, Up };

  // Queued by the backend; positions in screen pixels.
  void pointerDown(Vec2 pixel, int pointerId = 0) { queue_.push_back({Kind::Down, pixel, pointerId}); }
  void pointerMove(Vec2 pixel, int pointerId = 0) { queue_.push_back({Kind::Move, pixel, pointerId}); }
  void pointerUp(Vec2 pixel, int pointerId = 0) { queue_.push_back({Kind::Up, pixel, pointerId}); }
  // The back key goes down in the next frame.
  void pressBack() { backPending_ = true; }
  void focusChanged(bool focused) { focusEvents_.push_back(focused); }
  // A letter key ('a' to 'z') goes down in the next frame.
  void pressKey(char letter) { keysPending_.push_back(letter); }

  // True during the frame in which the back key went down.
  bool backKeyDown() const { return backDown_; }
  bool pointerHeld() const { return !pointers_.empty(); }
  // True during the frame in which the letter key went down.
  bool keyDown(char letter) const;

  // Moves pixels a pressed pointer must travel before a drag begins.
  float dragThresholdPixels = 10;

  // Front-most object under the canvas point that accepts touches, or null.
  static Object* HitTest(Object& root, Vec2 canvasPoint);

  // Frame loop only.
  // The focus changes queued since the last frame, in order (the runtime broadcasts them).
  std::vector<bool> takeFocusChanges();
  // Routes the queued pointer events.
  void beginFrame(Object& root, const ScreenMetrics& screen);
  void endFrame() {
    backDown_ = false;
    keysDown_.clear();
  }

 private:
  struct Queued { Kind kind; Vec2 pixel; int pointerId; };
  struct Pointer {
    int id;
    PointerEvent event;
    Weak<Object> press, drag;
    Weak<Component> pressHandler, upHandler, clickHandler, dragHandler;
    bool dragging = false;
    Vec2 downPixel;
  };
  void route(const Queued& q, Object& root, const ScreenMetrics& screen);
  Pointer* find(int id);

  std::deque<Queued> queue_;
  std::vector<Pointer> pointers_;
  std::vector<bool> focusEvents_;
  bool backPending_ = false, backDown_ = false;
  std::vector<char> keysPending_, keysDown_;
};

}  // namespace platform
