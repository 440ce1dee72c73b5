/*
 * Holds the current theme and spreads changes to listeners. Enabling loads the stored choice;
 * ToggleThemeStatus updates the field, then the store, then raises the event, so a listener that
 * reads either one sees the new theme.
 */
#include "settings/theme_manager.h"

#include <vector>

#include "platform/log.h"

namespace settings {

ThemeChangedEvent::ListenerId ThemeChangedEvent::add(Listener listener, const platform::Tracked* owner) {
  ListenerId id = nextId_++;
  Entry& e = listeners_[id];
  e.fn = std::move(listener);
  if (owner) {
    e.owner = owner->lifeToken();
    e.owned = true;
  }
  return id;
}

void ThemeChangedEvent::remove(ListenerId id) { listeners_.erase(id); }

void ThemeChangedEvent::raise(bool isDarkTheme) {
  // Walks a snapshot of the ids, since a listener may add or erase entries during the loop; each
  // id is looked up again before its call.
  std::vector<ListenerId> ids;
  ids.reserve(listeners_.size());
  for (auto& [id, e] : listeners_) ids.push_back(id);
  for (ListenerId id : ids) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;  // removed by an earlier listener
    // The owned flag is needed because an entry without an owner also has an expired pointer.
    if (it->second.owned && it->second.owner.expired()) {
      listeners_.erase(it);
      continue;
    }
    // A copy, so a listener that removes itself does not destroy the running function.
    Listener fn = it->second.fn;
    if (fn) fn(isDarkTheme);
  }
}

ThemeManager::ThemeManager(Store store, bool startsDark) : store_(std::move(store)), isDarkTheme_(startsDark) {}

int ThemeManager::storedValue() const {
  // Inverted as in the store: a dark theme falls back to 0.
  const int fallback = isDarkTheme_ ? 0 : 1;
  return store_.read ? store_.read(fallback) : fallback;
}

void ThemeManager::OnEnable() {
  if (!instance_) instance_ = this;
  isDarkTheme_ = storedValue() == 0;
  if (!isDarkTheme_) OnThemeChangedEvent.raise(false);
}

void ThemeManager::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void ThemeManager::ToggleThemeStatus(bool state) {
  isDarkTheme_ = state;
  if (store_.write) store_.write(state ? 0 : 1);
  platform::log::info("theme: {}", state ? "dark" : "light");
  OnThemeChangedEvent.raise(state);
}

}  // namespace settings
