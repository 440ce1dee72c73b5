#pragma once
// The persistent key/value preference store: integer and text entries, defaults on read.
// Writes are visible at once; the frame loop commits them once per frame in one
// transaction, so that a save writing several keys lands whole or not at all. flush() is
// the durable point (quit, focus loss, termination). See docs/persistence.md.
//
// A key can be watched: the watcher is called within the call that changed the key's
// value, so a part that shows a stored value follows it without reading it every frame.

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/hook_list.h"

namespace platform {

class Preferences {
 public:
  using Value = std::variant<int, std::string>;
  virtual ~Preferences() = default;

  virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual std::string getString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual void deleteKey(const std::string& key) = 0;
  virtual void deleteAll() = 0;
  // Every stored entry, sorted by key.
  virtual std::map<std::string, Value> all() const = 0;
  // Hands the changes made since the previous commit to be written as one transaction
  // (called at the end of every frame). May return before they reach the disk; reads do
  // not depend on it.
  virtual void commit() = 0;
  // Commits, waits until everything committed so far is written and makes it survive a
  // power cut. Blocks on the disk: call it where the game ends or loses focus, not per frame.
  virtual void flush() {}
  // False while what the game writes cannot reach the disk (no usable file, writes failing):
  // the game then tells the player that progress is not being saved.
  virtual bool savesWork() const { return true; }

  // Calls `fn` after every change of `key`: a write of another value, its delete, a
  // deleteAll, and a store that takes the file's values again. A write of the value it
  // already holds is no change. The watch lasts as long as the connection.
  [[nodiscard]] HookConnection watch(const std::string& key, std::function<void()> fn) {
    return watchers_[key].connect(std::move(fn));
  }

 protected:
  // Backends call these after they changed one key, or possibly any.
  void changed(const std::string& key) const {
    if (auto it = watchers_.find(key); it != watchers_.end()) it->second();
  }
  void changedAll() const {
    std::vector<const HookList<>*> lists;
    for (const auto& [key, list] : watchers_)
      if (!list.empty()) lists.push_back(&list);
    for (const HookList<>* list : lists) (*list)();
  }

 private:
  std::map<std::string, HookList<>> watchers_;
};

}  // namespace platform
