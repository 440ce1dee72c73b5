/*
 * Gives typed, non-throwing read access to one JSON object, with references to scene objects
 * looked up by path. A reader finds its key, checks the JSON type and converts, or falls back to
 * its default or an empty result. Nested groups copy their part of the JSON but share one
 * reference table with the value they came from. That table stays empty until resolveReferences
 * fills it, so object reads give null before then.
 */
#include "platform/properties.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/object.h"

namespace platform {

using json = nlohmann::json;

struct Properties::Impl {
  json value = json::object();
  // Keyed by the path text, so equal paths share one entry. The map sits behind a shared_ptr so
  // that groups and remapped copies taken before resolveReferences see its results too.
  std::shared_ptr<std::map<std::string, Weak<Object>>> refs = std::make_shared<std::map<std::string, Weak<Object>>>();
  std::function<Object*(Object*)> remap;

  // The pointer aims into value and holds only while value is unchanged.
  const json* at(const std::string& key) const {
    if (!value.is_object()) return nullptr;
    auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
  }
  std::shared_ptr<Impl> sub(const json& j) const {
    auto s = std::make_shared<Impl>();
    s->value = j;
    s->refs = refs;
    s->remap = remap;
    return s;
  }
  // Only looks the path up in refs and never searches the scene, so a path that was not walked by
  // resolveReferences gives null. The remap function runs on each read, and only for an object
  // that was found.
  Object* resolve(const json& j) const {
    if (!j.is_object()) return nullptr;
    auto it = j.find("ref");
    if (it == j.end() || !it->is_string()) return nullptr;
    auto found = refs->find(it->get<std::string>());
    Object* o = found == refs->end() ? nullptr : found->second.get();
    return o && remap ? remap(o) : o;
  }
};

Properties::Properties() : impl_(std::make_shared<Impl>()) {}
Properties::Properties(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
Properties::~Properties() = default;
// Copies share one Impl, so resolving references through one copy shows in the others.
Properties::Properties(const Properties&) = default;
Properties& Properties::operator=(const Properties&) = default;

Properties Properties::FromJsonText(const std::string& text) {
  auto impl = std::make_shared<Impl>();
  // With exceptions turned off, a syntax error comes back as a discarded value. That and valid
  // JSON of another type, such as a list, are both replaced by an empty object, so later reads
  // give defaults.
  impl->value = json::parse(text, nullptr, false);
  if (impl->value.is_discarded() || !impl->value.is_object()) {
    log::error("component values are not a JSON object");
    impl->value = json::object();
  }
  return Properties(impl);
}

bool Properties::has(const std::string& key) const { return impl_->at(key) != nullptr; }

float Properties::number(const std::string& key, float def) const {
  const json* j = impl_->at(key);
  return j && j->is_number() ? j->get<float>() : def;
}

int Properties::integer(const std::string& key, int def) const {
  const json* j = impl_->at(key);
  if (!j || !j->is_number()) return def;
  double d = j->get<double>();
  // Checked as a double first, because converting an out-of-range double to int is undefined. In
  // range, the fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (d > 2147483647.0 || d < -2147483648.0) return def;
  return int(d);
}

bool Properties::boolean(const std::string& key, bool def) const {
  const json* j = impl_->at(key);
  if (!j) return def;
  if (j->is_boolean()) return j->get<bool>();
  // Numbers count as flags too: 0 is false, any other number true.
  if (j->is_number()) return j->get<double>() != 0;
  return def;
}

std::string Properties::text(const std::string& key, const std::string& def) const {
  const json* j = impl_->at(key);
  return j && j->is_string() ? j->get<std::string>() : def;
}

namespace {
bool ParseHexColor(const std::string& s, Color& out) {
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
  // Alpha starts at 255, so a six-digit colour is opaque. The loop reads (7 - 1) / 2 = 3 pairs for
  // "#FF8000", giving 255, 128, 0 and so about 1, 0.5, 0, 1; nine characters give a fourth pair
  // for alpha.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    char buf[3] = {s[1 + 2 * i], s[2 + 2 * i], 0};
    char* end = nullptr;
    v[i] = unsigned(std::strtoul(buf, &end, 16));
    if (end != buf + 2) return false;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

// One colour value: "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
bool ParseColor(const json& j, Color& out) {
  if (j.is_string()) return ParseHexColor(j.get<std::string>(), out);
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // The fourth entry keeps its 1 when the list has three numbers. Numbers are taken as they are,
    // without clamping to 0..1.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  return false;
}
}  // namespace

Color Properties::color(const std::string& key, Color def) const {
  const json* j = impl_->at(key);
  if (!j) return def;
  Color c;
  if (ParseColor(*j, c)) return c;
  // Only a malformed string is logged; a value of another wrong type falls back to the default
  // silently.
  if (j->is_string()) log::warn("bad colour \"{}\" for \"{}\"", j->get<std::string>(), key);
  return def;
}

std::vector<Color> Properties::colors(const std::string& key) const {
  std::vector<Color> out;
  const json* j = impl_->at(key);
  if (!j || !j->is_array()) return out;
  for (auto& e : *j) {
    Color c;
    if (ParseColor(e, c)) {
      out.push_back(c);
    } else {
      // A bad entry is dropped, so the colours after it move up one index.
      log::warn("bad colour {} in \"{}\"", e.dump(), key);
    }
  }
  return out;
}

Vec2 Properties::vec2(const std::string& key, Vec2 def) const {
  const json* j = impl_->at(key);
  if (!j || !j->is_array() || j->size() != 2 || !(*j)[0].is_number() || !(*j)[1].is_number()) return def;
  return {(*j)[0].get<float>(), (*j)[1].get<float>()};
}

std::vector<float> Properties::numbers(const std::string& key) const {
  std::vector<float> out;
  if (const json* j = impl_->at(key); j && j->is_array())
    for (auto& e : *j)
      if (e.is_number()) out.push_back(e.get<float>());
  return out;
}

std::vector<Vec2> Properties::vec2s(const std::string& key) const {
  std::vector<Vec2> out;
  if (const json* j = impl_->at(key); j && j->is_array())
    for (auto& e : *j)
      if (e.is_array() && e.size() == 2 && e[0].is_number() && e[1].is_number())
        out.push_back({e[0].get<float>(), e[1].get<float>()});
  return out;
}

std::vector<std::string> Properties::texts(const std::string& key) const {
  std::vector<std::string> out;
  if (const json* j = impl_->at(key); j && j->is_array())
    for (auto& e : *j)
      if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

Object* Properties::object(const std::string& key) const {
  const json* j = impl_->at(key);
  return j ? impl_->resolve(*j) : nullptr;
}

std::vector<Object*> Properties::objects(const std::string& key) const {
  std::vector<Object*> out;
  // Unlike the other list readers, this one keeps a null for an entry that does not resolve, so
  // indexes still match the layout's list.
  if (const json* j = impl_->at(key); j && j->is_array())
    for (auto& e : *j) out.push_back(impl_->resolve(e));
  return out;
}

Properties Properties::group(const std::string& key) const {
  const json* j = impl_->at(key);
  // A missing or mistyped group becomes an empty one, so callers can chain reads without a check.
  return Properties(impl_->sub(j && j->is_object() ? *j : json::object()));
}

std::vector<Properties> Properties::groups(const std::string& key) const {
  std::vector<Properties> out;
  if (const json* j = impl_->at(key); j && j->is_array())
    for (auto& e : *j)
      if (e.is_object()) out.push_back(Properties(impl_->sub(e)));
  return out;
}

std::vector<std::string> Properties::keys() const {
  std::vector<std::string> out;
  if (impl_->value.is_object())
    for (auto it = impl_->value.begin(); it != impl_->value.end(); ++it) out.push_back(it.key());
  return out;
}

void Properties::resolveReferences(const Object& layoutRoot) {
  std::function<void(const json&)> walk = [&](const json& j) {
    if (j.is_object()) {
      auto it = j.find("ref");
      if (it != j.end() && it->is_string()) {
        const std::string path = it->get<std::string>();
        // An empty path means the layout root itself.
        Object* o = path.empty() ? const_cast<Object*>(&layoutRoot) : layoutRoot.find(path);
        if (!o) log::error("layout reference \"{}\" not found below \"{}\"", path, layoutRoot.name());
        (*impl_->refs)[path] = o;
        // An object with a text "ref" is a reference as a whole; its other members are not
        // searched.
        return;
      }
      for (auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (auto& v : j) walk(v);
    }
  };
  walk(impl_->value);
}

Properties Properties::remapped(const std::function<Object*(Object*)>& remap) const {
  // Copies the JSON and the remap function but shares the reference table, so the original's own
  // remapping stays as it was.
  auto impl = std::make_shared<Impl>(*impl_);
  auto previous = impl_->remap;
  // Remaps chain, oldest first: if the earlier one turns A into B and the new one B into C, a
  // reference to A reads as C. The new one receives whatever the earlier one returned, null
  // included.
  impl->remap = [previous, remap](Object* o) { return remap(previous ? previous(o) : o); };
  return Properties(impl);
}

}  // namespace platform
