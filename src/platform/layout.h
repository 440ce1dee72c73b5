#pragma once
// Screen layouts: data files "<folder>/UIScreens/<name>.json" (and any other resource
// path, such as "Prefabs/Coin") that describe an object tree with rect transforms and
// components. See docs/layouts.md for the format.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Object;

class LayoutLibrary {
 public:
  // Folders searched in order for "<folder>/<resource>.json".
  void addFolder(std::string folder) { folders_.push_back(std::move(folder)); }
  // Registers a layout text in memory under a resource path (tests, generated screens).
  void addText(const std::string& resource, std::string jsonText) { texts_[resource] = std::move(jsonText); }
  bool exists(const std::string& resource) const;

  // Creates the object tree of `resource` under `parent` (the scene root when null).
  // Returns null, with a log line, when the resource is missing or malformed.
  Object* instantiate(const std::string& resource, Object* parent = nullptr);
  // Builds a tree from layout text without attaching it to the scene (for tools and
  // tests); null on error.
  static std::unique_ptr<Object> Build(const std::string& jsonText, const std::string& resourceName,
                                       LayoutLibrary* includes = nullptr);
  // Builds the tree of a resource without attaching it; null on error.
  std::unique_ptr<Object> buildTree(const std::string& resource, int depth = 0);

 private:
  static std::unique_ptr<Object> BuildAt(const std::string& jsonText, const std::string& resourceName,
                                         LayoutLibrary* includes, int depth);
  std::optional<std::string> readText(const std::string& resource) const;
  std::vector<std::string> folders_;
  std::map<std::string, std::string> texts_;
};

}  // namespace platform
