#pragma once
// The two settings that make the game easier to follow: "Shapes on blocks" (each block
// colour also carries a symbol) and "Reduced motion" (shakes, bursts and big tweens become
// short fades). Both are stored as 1 on, 0 off, and both take effect at once.

#include <string>

#include "platform/widgets/toggle_switch.h"

namespace settings {

enum class AccessOption { blockSymbols, reducedMotion };

bool StoredOption(AccessOption option);
// Stores the choice and applies it.
void SetOption(AccessOption option, bool on);
// Applies both stored choices (start-up).
void ApplyStoredAccessOptions();

// The settings panel's switch for one option ("btn_patterns", "btn_motion"): on is the
// knob on the right. Layout value `option`: "blockSymbols" or "reducedMotion".
class OptionSwitch : public platform::ToggleSwitch {
 public:
  const char* typeName() const override { return "OptionSwitch"; }

  AccessOption option() const { return option_; }

  void load(const platform::Properties& props) override;
  std::unique_ptr<platform::Component> clone(
      const std::function<platform::Object*(platform::Object*)>&) const override {
    return nullptr;  // registered by type name: clones are loaded again from the layout
  }
  void Awake() override;

 private:
  AccessOption option_ = AccessOption::blockSymbols;
};

}  // namespace settings
