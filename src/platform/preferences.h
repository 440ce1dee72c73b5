#pragma once
// The persistent key/value preference store: integer and text entries, defaults on read.
// Writes are visible at once; the frame loop commits them once per frame in one
// transaction, so that a save writing several keys lands whole or not at all. flush() is
// the durable point (quit, focus loss, termination). See docs/persistence.md.

#include <map>
#include <string>
#include <variant>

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
};

}  // namespace platform
