/*
 * Builds object trees from JSON layouts, found by resource name or given as text. BuildAt works in
 * two passes: Builder::node creates the objects and components recursively and notes each
 * component with its values, then the values are loaded once the whole tree stands, so that a
 * component may refer to an object created after it. An include runs the same two passes for its
 * own tree first, so included components are loaded before those of the layout around them. Broken
 * structure gives up the whole tree, while an unknown component type is only logged and skipped.
 */
#include "platform/layout.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"

namespace platform {

using json = nlohmann::json;

namespace {

// Stops layouts that include each other in a circle. The outermost layout has depth 0 and an
// include at depth 16 is refused, so a chain may hold 16 includes; plain nesting of children does
// not count.
constexpr int kMaxIncludeDepth = 16;

// A component waiting for the second pass. The pointer does not own: the tree under construction
// does, and it must stay alive until the values are loaded.
struct PendingComponent {
  Component* component;
  std::string valuesText;
};

struct Builder {
  LayoutLibrary* includes;
  std::string resource;
  int depth;
  std::vector<PendingComponent> pending;
  bool failed = false;

  // One number fills both axes, so 2 gives (2, 2). Anything but a number or a pair of numbers
  // gives `def`, for which applyRect passes the current value, leaving the property as it was.
  Vec2 readVec2(const json& j, Vec2 def) {
    if (j.is_number()) return {j.get<float>(), j.get<float>()};
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) return {j[0].get<float>(), j[1].get<float>()};
    return def;
  }

  // Anchors are fractions of the parent with y up, so "top" is (0.5, 1). Point presets set both
  // corners alike, stretch presets span an axis; an unknown name leaves `lo` and `hi` untouched.
  bool anchorPreset(const std::string& name, Vec2& lo, Vec2& hi) {
    static const std::pair<const char*, Vec2> points[] = {
        {"center", {0.5f, 0.5f}}, {"top", {0.5f, 1}},      {"bottom", {0.5f, 0}},    {"left", {0, 0.5f}},
        {"right", {1, 0.5f}},     {"top-left", {0, 1}},    {"top-right", {1, 1}},    {"bottom-left", {0, 0}},
        {"bottom-right", {1, 0}}};
    for (auto& [n, p] : points)
      if (name == n) {
        lo = hi = p;
        return true;
      }
    if (name == "stretch") { lo = {0, 0}; hi = {1, 1}; return true; }
    if (name == "stretch-top") { lo = {0, 1}; hi = {1, 1}; return true; }
    if (name == "stretch-bottom") { lo = {0, 0}; hi = {1, 0}; return true; }
    if (name == "stretch-middle") { lo = {0, 0.5f}; hi = {1, 0.5f}; return true; }
    return false;
  }

  void applyRect(Object& o, const json& r) {
    if (!r.is_object()) return;
    RectTransform& t = o.rect();
    if (auto it = r.find("anchor"); it != r.end() && it->is_string()) {
      Vec2 lo, hi;
      if (anchorPreset(it->get<std::string>(), lo, hi)) t.setAnchors(lo, hi);
      else log::warn("{}: unknown anchor \"{}\" on \"{}\"", resource, it->get<std::string>(), o.name());
    }
    // Read after the preset so that a single corner can override it: "anchor": "top" with
    // "anchorMin": [0, 1] ends as (0, 1) to (0.5, 1).
    if (auto it = r.find("anchorMin"); it != r.end()) t.setAnchorMin(readVec2(*it, t.anchorMin()));
    if (auto it = r.find("anchorMax"); it != r.end()) t.setAnchorMax(readVec2(*it, t.anchorMax()));
    if (auto it = r.find("pivot"); it != r.end()) t.setPivot(readVec2(*it, t.pivot()));
    if (auto it = r.find("pos"); it != r.end()) t.setAnchoredPosition(readVec2(*it, t.anchoredPosition()));
    if (auto it = r.find("size"); it != r.end()) t.setSizeDelta(readVec2(*it, t.sizeDelta()));
    if (auto it = r.find("scale"); it != r.end()) t.setLocalScale(readVec2(*it, t.localScale()));
    if (auto it = r.find("rotation"); it != r.end() && it->is_number()) t.setLocalRotation(it->get<float>());
  }

  std::unique_ptr<Object> node(const json& j) {
    if (!j.is_object()) {
      log::error("{}: an object entry is not a JSON object", resource);
      failed = true;
      return nullptr;
    }
    std::unique_ptr<Object> o;
    if (auto inc = j.find("include"); inc != j.end() && inc->is_string()) {
      if (depth >= kMaxIncludeDepth || !includes) {
        log::error("{}: include \"{}\" is too deep or has no library", resource, inc->get<std::string>());
        failed = true;
        return nullptr;
      }
      // The included root takes the place of this object, already loaded. The entry's other keys
      // then apply on top of it: name, rect and active replace its own, components and children
      // are added to it.
      o = includes->buildTree(inc->get<std::string>(), depth + 1);
      if (!o) {
        failed = true;
        return nullptr;
      }
    } else {
      o = std::make_unique<Object>("Object");
    }
    if (auto it = j.find("name"); it != j.end() && it->is_string()) o->setName(it->get<std::string>());
    if (auto it = j.find("rect"); it != j.end()) applyRect(*o, *it);
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) o->setActive(it->get<bool>());
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) {
        log::error("{}: \"components\" of \"{}\" is not a list", resource, o->name());
        failed = true;
        return nullptr;
      }
      for (const json& c : *it) {
        std::string type = c.is_object() && c.contains("type") && c["type"].is_string() ? c["type"].get<std::string>() : "";
        auto component = ComponentRegistry::instance().create(type);
        if (!component) {
          log::error("{}: unknown component type \"{}\" on \"{}\"", resource, type, o->name());
          continue;
        }
        // Only an explicit false disables; a missing or non-boolean value leaves the component
        // enabled.
        bool enabled = !(c.contains("enabled") && c["enabled"].is_boolean() && !c["enabled"].get<bool>());
        Component* raw = o->addComponent(std::move(component));
        raw->setEnabled(enabled);
        pending.push_back({raw, c.dump()});
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) {
        log::error("{}: \"children\" of \"{}\" is not a list", resource, o->name());
        failed = true;
        return nullptr;
      }
      for (const json& ch : *it) {
        auto child = node(ch);
        // Null passes up through every level, so one broken descendant discards the whole layout.
        if (!child) return nullptr;
        o->addChild(std::move(child));
      }
    }
    return o;
  }
};

}  // namespace

// Registered texts come before files, and among the folders the first one holding the file wins.
// Files are read anew on each call.
std::optional<std::string> LayoutLibrary::readText(const std::string& resource) const {
  if (auto it = texts_.find(resource); it != texts_.end()) return it->second;
  for (const auto& folder : folders_) {
    std::ifstream in(folder + "/" + resource + ".json", std::ios::binary);
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  return std::nullopt;
}

bool LayoutLibrary::exists(const std::string& resource) const { return readText(resource).has_value(); }

std::unique_ptr<Object> LayoutLibrary::buildTree(const std::string& resource, int depth) {
  auto text = readText(resource);
  if (!text) {
    log::error("layout \"{}\" not found", resource);
    return nullptr;
  }
  return BuildAt(*text, resource, this, depth);
}

std::unique_ptr<Object> LayoutLibrary::Build(const std::string& jsonText, const std::string& resourceName,
                                             LayoutLibrary* includes) {
  return BuildAt(jsonText, resourceName, includes, 0);
}

std::unique_ptr<Object> LayoutLibrary::BuildAt(const std::string& jsonText, const std::string& resourceName,
                                               LayoutLibrary* includes, int depth) {
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded()) {
    log::error("layout \"{}\" is not valid JSON", resourceName);
    return nullptr;
  }
  Builder b{includes, resourceName, depth, {}};
  auto root = b.node(doc);
  if (!root || b.failed) return nullptr;
  // Every object exists now: resolve references and hand each component its values.
  for (auto& p : b.pending) {
    auto props = std::make_shared<Properties>(Properties::FromJsonText(p.valuesText));
    // References are resolved before load() so that the component finds the objects already in
    // place. The search starts at this layout's own root, which is not yet attached to any parent.
    props->resolveReferences(*root);
    p.component->setLayoutProperties(props);
    p.component->load(*props);
  }
  return root;
}

Object* LayoutLibrary::instantiate(const std::string& resource, Object* parent) {
  auto tree = buildTree(resource, 0);
  if (!tree) return nullptr;
  // A null parent means the root of the running scene. By now every component is loaded; the
  // parent takes ownership, and the caller gets a plain pointer.
  if (!parent) parent = &Runtime::current().root();
  return parent->addChild(std::move(tree));
}

}  // namespace platform
