/*
 * Keeps two accessibility choices in the preferences and puts them into effect. SetOption stores a
 * choice and applies it at once, while ApplyStoredAccessOptions applies both from storage. An
 * OptionSwitch ties a toggle to one of them: load picks the option, and Awake, which relies on
 * that, shows its stored state.
 */
#include "settings/access_options.h"

#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "shell/art/standard_sprites.h"
#include "shell/audio_manager.h"

namespace settings {

namespace keys = persistence::keys;

namespace {

const keys::IntKey& KeyOf(AccessOption option) {
  return option == AccessOption::blockSymbols ? keys::blockSymbols : keys::reducedMotion;
}

// Anything other than blockSymbols is treated as reduced motion here and in KeyOf, so a third
// option needs its own case in both.
void Apply(AccessOption option, bool on) {
  if (option == AccessOption::blockSymbols) shell::art::SetBlockSymbols(platform::Runtime::current().sprites(), on);
  else platform::SetReducedMotion(on);
}

}  // namespace

bool StoredOption(AccessOption option) { return persistence::Get(KeyOf(option)) != 0; }

void SetOption(AccessOption option, bool on) {
  persistence::Set(KeyOf(option), on ? 1 : 0);
  Apply(option, on);
}

void ApplyStoredAccessOptions() {
  for (AccessOption option : {AccessOption::blockSymbols, AccessOption::reducedMotion})
    Apply(option, StoredOption(option));
}

void OptionSwitch::load(const platform::Properties& props) {
  ToggleSwitch::load(props);
  const std::string name = props.text("option", "blockSymbols");
  if (name == "reducedMotion") option_ = AccessOption::reducedMotion;
  else if (name == "blockSymbols") option_ = AccessOption::blockSymbols;
  else platform::log::error("OptionSwitch: unknown option \"{}\", using blockSymbols", name);
  // Loading again must leave a single listener, or one flip would click and store twice.
  removeAllListeners();
  addListener([this](bool on) {
    shell::AudioManager::instance().PlayButtonClick();
    SetOption(option_, on);
  });
}

void OptionSwitch::Awake() {
  // Opens on the stored choice without telling anyone.
  setIsOn(StoredOption(option_), false);
  ToggleSwitch::Awake();
}

}  // namespace settings
