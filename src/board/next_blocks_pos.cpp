/*
 * Puts its object at a fixed home on start and checks on each update that it is still centred.
 */
#include "board/next_blocks_pos.h"

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace board {

void NextBlocksPos::Start() {
  const platform::ScreenMetrics& screen = platform::Runtime::current().screen();
  displayWidth = screen.width();
  displayHeight = screen.height();
  displayRatio = float(displayWidth) / float(displayHeight);
  object().rect().setLocalPosition({0, kHomeY});
}

void NextBlocksPos::Update(float) {
  // A purely vertical move stays, while a sideways shift resets y as well.
  if (object().rect().localPosition().x != 0) object().rect().setLocalPosition({0, kHomeY});
}

}  // namespace board
