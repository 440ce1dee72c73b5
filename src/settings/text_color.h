#pragma once
// Pins its own label to the theme stored when it started: black in the light theme,
// white in the dark one, set again every frame so nothing else changes it. It does not
// follow later theme changes until it is made again.

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Text;
}

namespace settings {

class textcolor : public platform::Component {
 public:
  const char* typeName() const override { return "textcolor"; }

  platform::Weak<platform::Text> tex;
  int Theme = 0;  // the stored "isDarkTheme" at start: 0 dark, otherwise light

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
};

}  // namespace settings
