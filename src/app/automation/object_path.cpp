/*
 * Splits the path into names, walks the tree below the root, and compares the names backwards from
 * each object up through its parents.
 */
#include "app/automation/object_path.h"

#include <string>
#include <vector>

#include "platform/object.h"

namespace app {

namespace {

std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

bool TailMatches(const platform::Object& o, const std::vector<std::string_view>& parts) {
  const platform::Object* at = &o;
  for (size_t i = parts.size(); i-- > 0;) {
    if (!at || !at->parent() || at->name() != parts[i]) return false;  // the canvas itself never matches
    at = at->parent();
  }
  return true;
}

platform::Object* Search(platform::Object& o, const std::vector<std::string_view>& parts, bool activeOnly) {
  for (size_t i = o.childCount(); i-- > 0;) {
    platform::Object& child = *o.child(i);
    // An inactive child takes its whole subtree out of the search.
    if (activeOnly && !child.activeInHierarchy()) continue;
    if (child.destroyRequested()) continue;
    if (TailMatches(child, parts)) return &child;
    if (platform::Object* hit = Search(child, parts, activeOnly)) return hit;
  }
  return nullptr;
}

}  // namespace

platform::Object* FindByPathTail(platform::Object& root, std::string_view path, bool activeOnly) {
  auto parts = Split(path);
  // With no names TailMatches would compare nothing and accept the first child it met.
  if (parts.empty()) return nullptr;
  return Search(root, parts, activeOnly);
}

}  // namespace app
