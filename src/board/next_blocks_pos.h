#pragma once
// Keeps a tray object of the gameplay screen in its place: it starts at (0, -560) and
// goes back there whenever something shifted it sideways.

#include "platform/component.h"

namespace board {

class NextBlocksPos : public platform::Component {
 public:
  const char* typeName() const override { return "NextBlocksPos"; }

  static constexpr float kHomeY = -560;

  // The display when the keeper started.
  int displayWidth = 0;
  int displayHeight = 0;
  float displayRatio = 0;

  void Start() override;
  void Update(float dt) override;
};

}  // namespace board
