#pragma once
// A one-line text entry box (a display name, a code). A tap on it (the pointer going up
// inside it) gives it the text focus; a tap anywhere else takes the focus away. While it
// has the focus, text typed on the keyboard (Input::typeText) is appended, backspace
// removes the last character and enter submits. It shows its text, or a dimmed placeholder
// while the text is empty and it has no focus, and a blinking caret at the end of the text
// while focused (on unscaled time, so it blinks over a paused game).
//
// The object needs a touchable graphic (the box, usually a sliced Image). The text and the
// placeholder are Text labels: the ones the layout names, else children called "Text" and
// "Placeholder", made on Awake when missing. Lengths count characters (code points), never
// bytes, and a cut never splits one; control characters are dropped.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/weak.h"

namespace platform {

class Text;

class TextField : public Component, public PointerUpHandler, public TextInputHandler {
 public:
  const char* typeName() const override { return "TextField"; }
  using Listener = std::function<void(const std::string& text)>;

  const std::string& text() const { return text_; }
  // Replaces the text (cleaned and cut to the maximum length like typed text); the change
  // listeners hear it only with `notify`.
  void setText(std::string_view utf8, bool notify = false);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string utf8);
  // The most characters the field takes; 0 for no limit. Shortening it cuts the text.
  int maxLength() const { return maxLength_; }
  void setMaxLength(int characters);

  bool interactable() const { return interactable_; }
  void setInteractable(bool v);
  // Interactable, enabled, active and not under a non-interactable fade group.
  bool canBeFocused() const;
  bool focused() const;
  // Takes the text focus (when it can be focused) or gives it up.
  void focus();
  void blur();

  // Run after every change of the text by the player (typing, backspace), and on
  // setText(..., true). Listeners added during a call run from the next change on.
  std::vector<Listener> onChange;
  // Run when the player presses enter, with the text as it stands.
  std::vector<Listener> onSubmit;

  // An object shown only while the field has the focus (a highlight ring), optional.
  Object* focusIndicator() const { return focusIndicator_.get(); }
  void setFocusIndicator(Object* o);
  Text* label() const;
  Text* placeholderLabel() const;

  void OnPointerUp(PointerEvent& e) override;
  void OnTextInput(const std::string& utf8) override;
  void OnEditKey(EditKey key) override;
  void OnTextFocusLost() override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update(float dt) override;

  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

  // Seconds of one caret blink (shown for the first half).
  static constexpr float kBlinkSeconds = 1.0f;

 private:
  void ensureLabels();
  void changed(bool notify);
  void refresh();
  void restartBlink();

  std::string text_, placeholder_;
  int maxLength_ = 0;
  bool interactable_ = true;
  // The objects carrying the labels (a clone's labels get their Text after this component).
  Weak<Object> label_, placeholderLabel_;
  Weak<Object> focusIndicator_;
  float blinkStart_ = 0;
  bool drawnFocused_ = false;  // the focus the labels show
};

// UTF-8 helpers of the text field, for code that checks or trims what players type.
namespace utf8 {
// Number of code points (a malformed byte counts as one).
size_t Length(std::string_view text);
// The text without malformed bytes and control characters, at most `maxCharacters` code
// points long (0: no limit).
std::string Clean(std::string_view text, size_t maxCharacters = 0);
// Removes the last code point (a malformed trailing byte alone).
void PopBack(std::string& text);
}  // namespace utf8

}  // namespace platform
