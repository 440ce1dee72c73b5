#pragma once
// The hexagonal help picture ("HexHelp"): marks the picture as seen and colours its texts
// for the theme stored when it opens (white on dark, black on light; the first text keeps
// its own colour). Its button plays the hexagonal mode.

#include <vector>

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
class Text;
}  // namespace platform

namespace settings {

class HexHelpTheme : public platform::Component {
 public:
  const char* typeName() const override { return "HexHelpTheme"; }

  std::vector<platform::Weak<platform::Text>> tex;
  // The picture's button; when the picture's introduction binds it already, leave it out.
  platform::Weak<platform::Object> btn;

  // Click, hexagonal mode, the hexagonal board, and the picture goes.
  void HideBut();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
};

}  // namespace settings
