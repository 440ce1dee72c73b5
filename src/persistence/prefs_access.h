#pragma once
// Typed access to the preference store through the key catalogue, so that no other file
// spells a key or its default.

#include <string>

#include "persistence/pref_keys.h"
#include "platform/preferences.h"
#include "platform/runtime.h"
#include "shell/game_mode.h"

namespace persistence {

inline platform::Preferences& Prefs() { return platform::Runtime::current().prefs(); }

inline int Get(const keys::IntKey& k) { return Prefs().getInt(k.name, k.defaultValue); }
inline std::string Get(const keys::TextKey& k) { return Prefs().getString(k.name, k.defaultValue); }
inline void Set(const keys::IntKey& k, int v) { Prefs().setInt(k.name, v); }
inline void Set(const keys::TextKey& k, const std::string& v) { Prefs().setString(k.name, v); }
inline void Delete(const keys::IntKey& k) { Prefs().deleteKey(k.name); }
inline void Delete(const keys::TextKey& k) { Prefs().deleteKey(k.name); }

// Keys made of a catalogue prefix and a suffix ("bestscore_" + "classic").
inline int Get(const keys::IntKey& k, const std::string& suffix) {
  return Prefs().getInt(k.name + suffix, k.defaultValue);
}
inline std::string Get(const keys::TextKey& k, const std::string& suffix) {
  return Prefs().getString(k.name + suffix, k.defaultValue);
}
inline void Set(const keys::IntKey& k, const std::string& suffix, int v) { Prefs().setInt(k.name + suffix, v); }
inline void Set(const keys::TextKey& k, const std::string& suffix, const std::string& v) {
  Prefs().setString(k.name + suffix, v);
}
inline void Delete(const keys::IntKey& k, const std::string& suffix) { Prefs().deleteKey(k.name + suffix); }
inline void Delete(const keys::TextKey& k, const std::string& suffix) { Prefs().deleteKey(k.name + suffix); }

// Suffix of the per-mode copies: "Classes", "Plus", "Bomb", "Hexa", "Timer"; "" otherwise.
inline std::string ModeSuffix(shell::GameMode mode) {
  switch (mode) {
    case shell::GameMode::classic: return "Classes";
    case shell::GameMode::plus: return "Plus";
    case shell::GameMode::bomb: return "Bomb";
    case shell::GameMode::hexa: return "Hexa";
    case shell::GameMode::timer: return "Timer";
    default: return "";
  }
}

}  // namespace persistence
