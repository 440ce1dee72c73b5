#pragma once
// Playing the gameplay screen by keyboard: 1-3 pick the piece of a tray slot (Tab the next
// one), the arrow keys move its ghost from cell to cell over the board (to the nearest cell
// in that direction, so the hexagonal board works the same), Enter or Space places it as a
// release there would, Escape puts it back; Z (also Ctrl+Z) presses the undo button, S the
// scissor and X the reset, with the buttons' own rules. While the scissor asks which piece
// to cut, 1-3 choose it. The board takes these keys only while it is in front (no panel over
// it); then the button focus ring (platform::KeyboardFocus) stands aside.

#include "platform/component.h"
#include "platform/weak.h"

namespace board {

class GamePlay;

class KeyboardPlay : public platform::Component {
 public:
  const char* typeName() const override { return "KeyboardPlay"; }

  // The cell the held piece's ghost is over, or null when no piece is held by keyboard.
  platform::Object* ghostCell() const { return cell_.get(); }
  // Whether the board is in front and takes the keys now.
  bool inFront() const;

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  GamePlay* play() const;
  void pick(int slot);
  void move(float dx, float dy);
  void drop();
  void putBack();
  void pressButton(platform::Object* button);
  platform::Object* firstCellFor(int slot) const;
  platform::Weak<platform::Object> cell_;
  int slot_ = -1;
};

}  // namespace board
