#pragma once
// Keeps a warning panel (the quit confirmations) at its height on the screen: y = 100 for
// "Quit-Confirm-Game"; otherwise 67 on screens less than twice as tall as wide and 120 on
// taller ones. Placed when it starts and again every frame; the theme does not move it.
// Layouts may also name BG, BGSpr, Break, BreakSpr and TotelTex; nothing reads them.

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Object;
}

namespace settings {

class WarningTheme : public platform::Component {
 public:
  const char* typeName() const override { return "WarningTheme"; }

  platform::Weak<platform::Object> UIObj;  // the panel it places

  void load(const platform::Properties& props) override;
  void Start() override { place(); }
  void Update(float) override { place(); }

 private:
  void place();
};

}  // namespace settings
