/*
 * Values live in one map that keeps the type each was stored with. Writes and deletions call the
 * base class's changed or changedAll only when the contents really differ, and after the map is
 * updated. commit and flush are empty because there is no backing storage.
 */
#pragma once
// Preference store held in memory only (tests and tools).

#include "platform/preferences.h"

namespace platform {

class MemoryPreferences : public Preferences {
 public:
  int getInt(const std::string& key, int def) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // No conversion between types: a key holding the string "12" yields def here.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
  }
  std::string getString(const std::string& key, const std::string& def) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
  }
  void setInt(const std::string& key, int value) override { set(key, value); }
  void setString(const std::string& key, const std::string& value) override { set(key, value); }
  bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
  void deleteKey(const std::string& key) override {
    if (values_.erase(key) != 0) changed(key);
  }
  void deleteAll() override {
    if (values_.empty()) return;
    values_.clear();
    changedAll();
  }
  std::map<std::string, Value> all() const override { return values_; }
  void commit() override {}
  void flush() override {}

 private:
  void set(const std::string& key, Value value) {
    auto it = values_.find(key);
    // The variant compares type as well as value, so replacing int 1 with string "1" still counts
    // as a change.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    changed(key);
  }
  std::map<std::string, Value> values_;
};

}  // namespace platform
