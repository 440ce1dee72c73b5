#pragma once
// Input of one frame: pointer events queued by the backend (window or script), routed to
// objects during the frame; the back key; window focus changes; typed text and edit keys
// for the component that holds the text focus (a text field).

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pointer.h"
#include "platform/weak.h"

namespace platform {

class Object;
class ScreenMetrics;
class Component;

// Keys that edit text rather than type it.
enum class EditKey { backspace, enter };

// Keys of keyboard play and of moving the focus between buttons (letters go through
// pressKey(char)); `backTab` is Shift+Tab. Escape is the back key (pressBack).
enum class Key { tab, backTab, enter, space, left, right, up, down, digit1, digit2, digit3 };

// Implemented by components that take typed text while they hold the text focus.
struct TextInputHandler {
  virtual ~TextInputHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  virtual void OnEditKey(EditKey key) = 0;
  // The focus went elsewhere: to another component, to nothing after a tap outside, or by code.
  virtual void OnTextFocusLost() {}
};

class Input {
 public:
  enum class Kind { Down, Move, Up, Text, Edit, Wheel };

  // Queued by the backend; positions in screen pixels.
  void pointerDown(Vec2 pixel, int pointerId = 0) { queue_.push_back({Kind::Down, pixel, pointerId}); }
  void pointerMove(Vec2 pixel, int pointerId = 0) { queue_.push_back({Kind::Move, pixel, pointerId}); }
  void pointerUp(Vec2 pixel, int pointerId = 0) { queue_.push_back({Kind::Up, pixel, pointerId}); }
  // A wheel or touchpad scroll at the pixel, in notches (see ScrollHandler): it goes to the
  // first scroll handler up from the front-most object there, pressed or not.
  void wheel(Vec2 pixel, Vec2 steps) { queue_.push_back({Kind::Wheel, pixel, 0, {}, EditKey::enter, steps}); }
  // The back key goes down in the next frame.
  void pressBack() { backPending_ = true; }
  void focusChanged(bool focused) { focusEvents_.push_back(focused); }
  // A letter key ('a' to 'z') goes down in the next frame.
  void pressKey(char letter) { keysPending_.push_back(letter); }
  // A named key goes down in the next frame.
  void pressKey(Key key) { namedPending_.push_back(key); }
  // Typed text (UTF-8) and edit keys, delivered in the next frame in order with the pointer
  // events to the component holding the text focus; dropped when none holds it.
  void typeText(const std::string& utf8) { queue_.push_back({Kind::Text, {}, 0, utf8}); }
  void pressEditKey(EditKey key) { queue_.push_back({Kind::Edit, {}, 0, {}, key}); }

  // The component that takes typed text (it implements TextInputHandler), or null. A tap
  // that went down outside its object takes the focus away; the window shows the system's
  // text input (IME) while some component holds it.
  Component* textFocus() const { return textFocus_.get(); }
  // Gives the focus to `handler` (null: to nobody); the previous holder hears OnTextFocusLost.
  void setTextFocus(Component* handler);
  // Takes the focus away only if `handler` holds it.
  void releaseTextFocus(const Component* handler) {
    if (handler && textFocus() == handler) setTextFocus(nullptr);
  }

  // True during the frame in which the back key went down.
  bool backKeyDown() const { return backDown_; }
  // A modal layer over the game (the desktop login dialog) takes the back key while it
  // shows: `onBack` runs instead and the game never sees the press. A newer claim replaces
  // an older one; a claim ends with release or when its owner is destroyed.
  void claimBackKey(Component* owner, std::function<void()> onBack);
  void releaseBackKey(const Component* owner);
  bool pointerHeld() const { return !pointers_.empty(); }
  // Where a pointer last went down (canvas units, centre origin, y up), or nothing before
  // the first press: a message can keep clear of the button that raised it.
  std::optional<Vec2> lastPressCanvas() const { return lastPress_; }
  // True during the frame in which the letter key went down.
  bool keyDown(char letter) const;
  bool keyDown(Key key) const;
  // True during a frame in which any key (letter or named) went down.
  bool anyKeyDown() const { return !keysDown_.empty() || !namedDown_.empty(); }

  // Moves pixels a pressed pointer must travel before a drag begins.
  float dragThresholdPixels = 10;

  // Front-most object under the canvas point that accepts touches, or null.
  static Object* HitTest(Object& root, Vec2 canvasPoint);

  // Frame loop only.
  // The focus changes queued since the last frame, in order (the runtime broadcasts them).
  std::vector<bool> takeFocusChanges();
  // True when anything waits for the next frame: pointer events, text, keys, focus changes.
  bool hasQueued() const {
    return !queue_.empty() || backPending_ || !keysPending_.empty() || !namedPending_.empty() ||
           !focusEvents_.empty();
  }
  // Routes the queued pointer events.
  void beginFrame(Object& root, const ScreenMetrics& screen);
  void endFrame() {
    backDown_ = false;
    keysDown_.clear();
    namedDown_.clear();
  }

 private:
  struct Queued {
    Kind kind;
    Vec2 pixel;
    int pointerId;
    std::string text = {};
    EditKey key = EditKey::enter;
    Vec2 steps = {};
  };
  struct Pointer {
    int id;
    PointerEvent event;
    Weak<Object> press, drag;
    Weak<Component> pressHandler, upHandler, clickHandler, dragHandler;
    bool dragging = false;
    Vec2 downPixel;
  };
  void route(const Queued& q, Object& root, const ScreenMetrics& screen);
  void deliverText(const Queued& q);
  Pointer* find(int id);

  std::deque<Queued> queue_;
  std::vector<Pointer> pointers_;
  std::vector<bool> focusEvents_;
  bool backPending_ = false, backDown_ = false;
  std::vector<char> keysPending_, keysDown_;
  std::vector<Key> namedPending_, namedDown_;
  Weak<Component> textFocus_;
  std::optional<Vec2> lastPress_;
  Weak<Component> backClaim_;
  std::function<void()> onClaimedBack_;
};

}  // namespace platform
