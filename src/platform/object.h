#pragma once
// A node of the scene graph: a named object with an active flag, a parent, ordered
// children (later siblings are drawn in front), a rect transform and components.
// Parents own their children; components are owned by their object.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rect_transform.h"
#include "platform/weak.h"

namespace platform {

class Component;
class Runtime;

class Object : public Tracked {
 public:
  explicit Object(std::string name = "Object");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Creates an object under `parent` (the scene root when null), active, in front.
  static Object* Create(std::string name, Object* parent = nullptr);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Full path from the scene root, names joined by '/'.
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // True once this object is attached below the runtime's scene root.
  bool inScene() const;
  // True after Destroy() was asked for (the object still exists until the sweep).
  bool destroyRequested() const { return destroyRequested_; }

  Object* parent() const { return parent_; }
  // Takes ownership of a detached tree and attaches it as the last child.
  Object* addChild(std::unique_ptr<Object> child);
  // Moves this object under `newParent` (the scene root when null), as its last child.
  // With keepWorldPosition the object stays where it is on the canvas.
  void setParent(Object* newParent, bool keepWorldPosition = true);

  size_t childCount() const { return children_.size(); }
  Object* child(size_t index) const { return children_[index].get(); }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  void setAsFirstSibling();

  // Child lookup by path of names ("GamePlay-Content/txt-Bomb"), from this object.
  Object* find(std::string_view path) const;
  // First descendant (depth first) with this name.
  Object* findDeep(std::string_view name) const;

  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }

  // Components.
  template <class T, class... Args>
  T* add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    addComponent(std::move(owned));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> component);
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // The component of type T, added first when the object has none.
  template <class T>
  T& getOrAdd() {
    if (T* t = get<T>()) return *t;
    return *add<T>();
  }
  template <class T>
  T* getInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (T* t = get<T>()) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf_)
        if (T* t = ch->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visit([&](const Object& o) {
      for (auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return includeInactive || o.activeSelf_;
    });
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Depth-first walk, front-most siblings last (draw order). The callback returns
  // false to skip an object's children.
  void visit(const std::function<bool(const Object&)>& fn) const;

  // Destroys the object at the end of the frame, or after `delay` seconds.
  static void Destroy(Object* object, float delay = 0);
  // Clones an object and all its descendants and components under `parent` (the
  // original's parent when null). The clone is named "<original>(Clone)".
  static Object* Instantiate(const Object& original, Object* parent = nullptr);

 private:
  friend class Runtime;
  friend class Component;
  void updateActiveInHierarchy();
  void destroyNow();            // runs OnDestroy on components and children, then deletes
  std::unique_ptr<Object> detach();
  void attach(std::unique_ptr<Object> child, int index = -1);

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool isSceneRoot_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_;
};

}  // namespace platform
