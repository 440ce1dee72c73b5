#pragma once
// How a held piece reads on the board: a soft shadow under the lifted piece, following it,
// and a glow over every line the drop would complete. Both are pools of images made with
// the layout (no object is made or destroyed while a piece moves); GamePlay says what to
// show.
//
// Layout values: shadows {"ref"} (a layer drawn under the tray, one child per piece cell,
// nine at most), lines [{"ref"}] (the glows, drawn over the board's cells, as many as one
// drop can complete).

#include <vector>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace board {

class DragLook : public platform::Component {
 public:
  const char* typeName() const override { return "DragLook"; }
  void load(const platform::Properties& props) override;

  // A shadow under every cell of `piece` (its "blocksContainer" children), from now on.
  void showShadow(const platform::Object& piece);
  // Keeps the shadow under the piece as it moves and grows.
  void followPiece(const platform::Object& piece);
  void hideShadow();
  bool shadowShowing() const;

  // Lights line `index` of the drop's preview, from the cell `first` to the cell `last`.
  void lightLine(size_t index, const platform::Object& first, const platform::Object& last);
  void unlightLines();

 private:
  platform::Weak<platform::Object> shadows_;
  std::vector<platform::Weak<platform::Object>> lines_;
  size_t lit_ = 0;
};

}  // namespace board
