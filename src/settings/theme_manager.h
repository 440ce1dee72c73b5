#pragma once
// The game's dark or light theme: one live manager holds the current theme, keeps the
// player's choice in a store the game provides, and raises a change event that themed
// widgets listen to. The stored value is inverted: 0 means dark, 1 means light.
//
//   persistent->add<ThemeManager>(store);              // reads the stored choice
//   ThemeManager::instance()->ToggleThemeStatus(false); // light: stores 1, raises false

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/component.h"

namespace settings {

// Listeners of the theme change. A listener may add or remove listeners while the
// event is raised; a removed one is not called any more, a new one only next time.
class ThemeChangedEvent {
 public:
  using Listener = std::function<void(bool isDarkTheme)>;
  using ListenerId = uint64_t;  // 0 is never given out

  // With an owner, the listener is dropped once the owner is gone.
  ListenerId add(Listener listener, const platform::Tracked* owner = nullptr);
  void remove(ListenerId id);
  void raise(bool isDarkTheme);
  size_t listenerCount() const { return listeners_.size(); }

 private:
  struct Entry {
    Listener fn;
    std::weak_ptr<char> owner;
    bool owned = false;
  };
  std::map<ListenerId, Entry> listeners_;  // ids grow, so the map keeps subscription order
  ListenerId nextId_ = 1;
};

class ThemeManager : public platform::Component {
 public:
  // Where the choice is kept: read(fallback) returns the stored value, or the fallback
  // when nothing is stored; write(value) stores it.
  struct Store {
    std::function<int(int fallback)> read;
    std::function<void(int value)> write;
  };

  // `startsDark` is the theme before anything is stored.
  explicit ThemeManager(Store store = {}, bool startsDark = true);
  const char* typeName() const override { return "ThemeManager"; }

  // The live manager (the first one enabled), or null.
  static ThemeManager* instance() { return instance_; }
  // Raised with the new theme by ToggleThemeStatus, and with false when the manager
  // finds the light theme stored as it is enabled.
  static inline ThemeChangedEvent OnThemeChangedEvent;

  bool isDark() const { return isDarkTheme_; }
  // Sets the theme (true dark, false light), stores it and raises the change event.
  void ToggleThemeStatus(bool state);
  // The stored value, with the manager's current theme as the fallback.
  int storedValue() const;
  void setStore(Store store) { store_ = std::move(store); }

  void OnEnable() override;
  void OnDestroy() override;

 private:
  static inline ThemeManager* instance_ = nullptr;
  Store store_;
  bool isDarkTheme_ = true;
};

}  // namespace settings
