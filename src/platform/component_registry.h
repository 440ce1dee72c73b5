#pragma once
// Creates components by type name for the layout loader. Game code registers its
// components once at start-up:
//   ComponentRegistry::instance().add<GamePlay>("GamePlay");

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static ComponentRegistry& instance();

  template <class T>
  void add(const std::string& typeName) {
    factories_[typeName] = [] { return std::unique_ptr<Component>(new T()); };
  }
  void add(const std::string& typeName, Factory factory) { factories_[typeName] = std::move(factory); }
  std::unique_ptr<Component> create(const std::string& typeName) const;
  bool has(const std::string& typeName) const { return factories_.count(typeName) != 0; }

 private:
  ComponentRegistry();  // registers the platform's own widgets
  std::map<std::string, Factory> factories_;
};

}  // namespace platform
