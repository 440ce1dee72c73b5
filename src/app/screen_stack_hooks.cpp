/*
 * Opens screens straight from their layout resources and tracks them in a stack of weak
 * references, so a screen destroyed elsewhere simply turns into an empty entry. Mode changes are
 * only recorded as text. The board, tray, score and drag queries have no game behind them here and
 * always fail with a message naming the request.
 */
#include "app/screen_stack_hooks.h"

#include <algorithm>

#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"

namespace app {

namespace {
const char* const kNoBoard = "there is no game board in this build yet";
}

bool ScreenStackHooks::spawnScreen(const std::string& name, std::string& error) {
  std::string resource = "UIScreens/" + name;
  // Checked before the stack is touched, so an unknown name leaves the open windows as they were.
  if (!runtime_.layouts().exists(resource)) {
    error = "spawn: no screen layout " + resource;
    return false;
  }
  bool gameplay = name == "GamePlay" || name == "GamePlay_help" || name == "GamePlay_hex";
  // Empty entries go first, so that back() below is a window that still exists.
  stack_.erase(std::remove_if(stack_.begin(), stack_.end(), [](auto& w) { return !w; }), stack_.end());
  // Only the top window gives way: with A and B open, a gameplay screen leaves A and the new
  // screen.
  if (gameplay && !stack_.empty()) {
    platform::Object::Destroy(stack_.back().get());
    stack_.pop_back();
  }
  platform::Object* screen = runtime_.layouts().instantiate(resource);
  if (!screen) {
    error = "spawn: screen layout " + resource + " could not be built";
    return false;
  }
  screen->setName(name);
  screen->setAsLastSibling();
  stack_.push_back(screen);
  return true;
}

std::vector<std::string> ScreenStackHooks::windowStack() const {
  std::vector<std::string> names;
  // A screen already asked to go can still be reachable for a while; it no longer counts as open.
  for (auto& w : stack_)
    if (w && !w->destroyRequested()) names.push_back(w->name());
  return names;
}

bool ScreenStackHooks::setMode(const std::string& name, std::string& error) {
  static const char* const kModes[] = {"classic", "plus", "bomb", "hexa", "timer", "setting", "Begin"};
  for (const char* m : kModes)
    if (name == m) {
      mode_ = name;
      return true;
    }
  error = "mode: unknown mode " + name + " (classic, plus, bomb, hexa, timer, setting, Begin)";
  return false;
}

std::optional<std::vector<std::string>> ScreenStackHooks::board(std::string& error) const {
  error = std::string("print board: ") + kNoBoard;
  return std::nullopt;
}
std::optional<std::vector<std::string>> ScreenStackHooks::tray(std::string& error) const {
  error = std::string("print tray: ") + kNoBoard;
  return std::nullopt;
}
std::optional<std::pair<long long, long long>> ScreenStackHooks::score(std::string& error) const {
  error = std::string("print score: ") + kNoBoard;
  return std::nullopt;
}
std::optional<std::pair<float, float>> ScreenStackHooks::traySlotPoint(int, std::string& error) const {
  error = std::string("drag: ") + kNoBoard;
  return std::nullopt;
}
std::optional<std::pair<float, float>> ScreenStackHooks::boardCellPoint(int, int, std::string& error) const {
  error = std::string("drag: ") + kNoBoard;
  return std::nullopt;
}

}  // namespace app
