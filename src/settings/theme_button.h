#pragma once
// The theme switch ("btn_theme"): a toggle switch whose on side is the dark theme. The
// knob sits at a positive x for dark and a negative x for light; flipping it plays the
// click and hands the new theme to the theme manager.

#include "platform/math.h"
#include "platform/widgets/toggle_switch.h"

namespace settings {

class ThemeButton : public platform::ToggleSwitch {
 public:
  const char* typeName() const override { return "ThemeButton"; }

  static ThemeButton* _instance;

  // The knob's anchored position when the switch started.
  platform::Vec2 btnToggleGraphicsPosition{};
  // The knob image (the switch's knob).
  platform::Object* btnToggleGraphics() const { return knob(); }

  // Called by the switch when the player flips it: true is the dark theme.
  void OnToggleStatusChanged(bool status);
  // Puts the switch and its knob where the manager's current theme wants them.
  void initThemeStatus();

  void load(const platform::Properties& props) override;
  // Registered by type name, so clones are loaded again from the layout.
  std::unique_ptr<platform::Component> clone(
      const std::function<platform::Object*(platform::Object*)>&) const override {
    return nullptr;
  }
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace settings
