#pragma once
// Values that a layout file assigns to a component: numbers, texts, colours, points,
// lists, nested groups and references to other objects of the same layout.
// Missing or mistyped values read as the given default (and never throw).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/weak.h"

namespace platform {

class Object;

class Properties {
 public:
  Properties();  // empty
  ~Properties();
  Properties(const Properties&);
  Properties& operator=(const Properties&);

  // Parses a JSON object text (used by tests and by the layout loader).
  static Properties FromJsonText(const std::string& text);

  bool has(const std::string& key) const;
  float number(const std::string& key, float def = 0) const;
  int integer(const std::string& key, int def = 0) const;
  bool boolean(const std::string& key, bool def = false) const;
  std::string text(const std::string& key, const std::string& def = "") const;
  // "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1.
  Color color(const std::string& key, Color def = Color::White()) const;
  // A list of colours in any of the forms above; entries that are not colours are skipped.
  std::vector<Color> colors(const std::string& key) const;
  Vec2 vec2(const std::string& key, Vec2 def = {}) const;  // [x, y]
  std::vector<float> numbers(const std::string& key) const;
  std::vector<Vec2> vec2s(const std::string& key) const;  // [[x, y], ...]; other entries skipped
  std::vector<std::string> texts(const std::string& key) const;
  // A reference {"ref": "path/inside/layout"}; null when missing or unresolved.
  Object* object(const std::string& key) const;
  std::vector<Object*> objects(const std::string& key) const;
  Properties group(const std::string& key) const;          // nested object
  std::vector<Properties> groups(const std::string& key) const;  // list of objects
  std::vector<std::string> keys() const;

  // Loader side: resolves every {"ref": path} below this value against `layoutRoot`.
  void resolveReferences(const Object& layoutRoot);
  // The same values with every reference passed through `remap` (for clones).
  Properties remapped(const std::function<Object*(Object*)>& remap) const;

  struct Impl;

 private:
  explicit Properties(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
