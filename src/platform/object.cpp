/*
 * Keeps the scene tree and drives the life cycle of components from it. Changes of parent go
 * through attach and detach, which recompute activeInHierarchy_ for the moved subtree, and that
 * walk calls Awake, OnEnable and OnDisable and queues starts. addComponent does the same for a
 * component that joins an already active object. Destruction is scheduled with the runtime, and
 * destroyNow later takes the tree out and finishes it. Instantiate builds its copy detached and
 * attaches it last, so the copy wakes up complete.
 */
#include "platform/object.h"

#include <algorithm>
#include <map>

#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/log.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/scene_changes.h"

namespace platform {

Object::Object(std::string name) : name_(std::move(name)), rect_(*this) {
  if (auto* rt = Runtime::currentOrNull()) rt->objectCreated();
}

Object::~Object() {
  // Children first (front-most last, as they were added), then components.
  children_.clear();
  auto* rt = Runtime::currentOrNull();
  // A tree dropped without ever being destroyed in the scene (built detached, never
  // attached) leaves the runtime's lists here, so no frame reaches its freed components.
  if (rt)
    for (auto& c : components_)
      if (c->stage_ != Component::Stage::destroyed) rt->componentRemoved(c.get());
  components_.clear();
  if (rt) rt->objectDeleted();
}

Object* Object::Create(std::string name, Object* parent) {
  if (!parent) parent = &Runtime::current().root();
  auto owned = std::make_unique<Object>(std::move(name));
  Object* raw = owned.get();
  parent->attach(std::move(owned));
  return raw;
}

std::string Object::path() const {
  // The scene root adds no name, so paths read "A/B" and not "/A/B"; in a detached tree the path
  // begins with the top object's own name.
  if (!parent_ || isSceneRoot_) return isSceneRoot_ ? "" : name_;
  std::string up = parent_->path();
  return up.empty() ? name_ : up + "/" + name_;
}

bool Object::inScene() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->isSceneRoot_;
}

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  updateActiveInHierarchy();
}

// Works from the parent's stored flag, so a parent must be updated before its children. An object
// without a parent counts as inactive unless it is the scene root, which is how detaching switches
// a subtree off.
void Object::updateActiveInHierarchy() {
  bool now = activeSelf_ && (isSceneRoot_ || (parent_ && parent_->activeInHierarchy_));
  // The children depend on this object only through this flag, so when it stays the same the walk
  // can stop here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  SceneChanges::note();
  Runtime* rt = Runtime::currentOrNull();
  if (now) {
    // Awake every component of this object first, then enable them, then the children.
    for (size_t i = 0; i < components_.size(); ++i) {
      // Indexed access and a size read on each pass keep the loop valid when Awake adds a
      // component and the vector reallocates.
      Component* c = components_[i].get();
      if (c->stage_ == Component::Stage::created) {
        c->stage_ = Component::Stage::awake;
        c->Awake();
      }
    }
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      // The active flag is read again because an earlier callback may have switched the object
      // off. enabledCalled_ is set before the call, so a nested update cannot enable the component
      // twice.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
    }
    // The ones that never started start next frame (or later in this frame's starts).
    if (rt)
      for (size_t i = 0; i < components_.size(); ++i) rt->queueStart(components_[i].get());
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      // Only a component that had its OnEnable gets an OnDisable, so the two stay paired.
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        // Routines stop when their object goes inactive; timed calls keep running.
        c->StopAllRoutines();
        c->OnDisable();
      }
    }
  }
  // Children come last in both directions, as they read the flag set above.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy();
}

// Hands ownership to the caller; dropping the result deletes the subtree. Gives null for an object
// that has no parent.
std::unique_ptr<Object> Object::detach() {
  if (!parent_) return nullptr;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Object> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  SceneChanges::note();
  // With parent_ already null the subtree computes as inactive, so OnDisable runs here while its
  // objects are still alive.
  updateActiveInHierarchy();
  return self;
}

void Object::attach(std::unique_ptr<Object> child, int index) {
  Object* raw = child.get();
  raw->parent_ = this;
  SceneChanges::note();
  if (index < 0 || index > int(children_.size())) children_.push_back(std::move(child));
  else children_.insert(children_.begin() + index, std::move(child));
  // Runs after the child is linked in both directions, so callbacks that look up or down the tree
  // find it in place.
  raw->updateActiveInHierarchy();
}

void Object::setParent(Object* newParent, bool keepWorldPosition) {
  if (isSceneRoot_) return;
  if (!newParent) newParent = &Runtime::current().root();
  // Staying under the same parent only reorders the siblings and runs no callbacks.
  if (newParent == parent_) {
    setAsLastSibling();
    return;
  }
  // The climb starts at newParent itself, so moving an object below itself is refused as well.
  for (Object* o = newParent; o; o = o->parent_)
    if (o == this) {
      log::error("cannot move \"{}\" below its own descendant", name_);
      return;
    }
  // detach() would return null here, and attach would then dereference it.
  if (!parent_) {
    log::error("\"{}\" has no owner; add it with addChild", name_);
    return;
  }
  Vec2 canvasPos = rect_.canvasPosition();
  // Between the two calls the object has no parent, so an active one gets OnDisable and loses its
  // routines, then gets OnEnable again if the new parent is active.
  newParent->attach(detach());
  if (keepWorldPosition) rect_.setCanvasPosition(canvasPos);
}

int Object::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return int(i);
  return 0;
}

void Object::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  int from = siblingIndex();
  // Indexes out of range end up at the first or last place.
  index = std::clamp(index, 0, int(s.size()) - 1);
  if (from == index) return;
  SceneChanges::note();
  auto self = std::move(s[from]);
  s.erase(s.begin() + from);
  // The index is the final position, counted after the removal: moving A to 2 in A B C D leaves B
  // C D, then B C A D.
  s.insert(s.begin() + index, std::move(self));
}

void Object::setAsLastSibling() {
  if (parent_) setSiblingIndex(int(parent_->children_.size()) - 1);
}
void Object::setAsFirstSibling() { setSiblingIndex(0); }

Object* Object::find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Skips empty parts, so leading, trailing and doubled slashes do not matter; an empty path
    // yields this object.
    if (part.empty()) continue;
    // The first child with a matching name is taken for good: if it lacks the rest of the path, a
    // later sibling of the same name is not tried.
    const Object* next = nullptr;
    for (auto& ch : at->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Object*>(at);
}

// Searches below this object only; a match inside the first child wins over the second child
// itself.
Object* Object::findDeep(std::string_view name) const {
  for (auto& ch : children_) {
    if (ch->name_ == name) return ch.get();
    if (Object* hit = ch->findDeep(name)) return hit;
  }
  return nullptr;
}

Component* Object::addComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  SceneChanges::note();
  if (auto* rt = Runtime::currentOrNull()) rt->componentAdded(c);
  // On an inactive object the component stays in the created stage until updateActiveInHierarchy
  // wakes it.
  if (activeInHierarchy_) {
    c->stage_ = Component::Stage::awake;
    c->Awake();
    // All three conditions are checked after Awake, which may have disabled the component,
    // switched the object off, or toggled it so that OnEnable has already run.
    if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
    if (auto* rt = Runtime::currentOrNull()) rt->queueStart(c);
  }
  return c;
}

void Object::visit(const std::function<bool(const Object&)>& fn) const {
  if (!fn(*this)) return;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(fn);
}

// Null and the scene root are ignored, and without a current runtime nothing is scheduled.
void Object::Destroy(Object* object, float delay) {
  if (!object || object->isSceneRoot_) return;
  if (auto* rt = Runtime::currentOrNull()) rt->scheduleDestroy(object, delay);
}

void Object::destroyNow() {
  // Leave the scene first so that OnDisable runs, then OnDestroy bottom-up.
  std::unique_ptr<Object> self = detach();
  std::function<void(Object&)> finish = [&](Object& o) {
    o.destroyRequested_ = true;
    for (auto& ch : o.children_) finish(*ch);
    for (auto& c : o.components_) {
      if (c->stage_ == Component::Stage::destroyed) continue;
      // Read before the stage is overwritten: a component that never woke gets no OnDestroy.
      const bool awoken = c->awoken();
      c->stage_ = Component::Stage::destroyed;
      if (awoken) c->OnDestroy();
      if (auto* rt = Runtime::currentOrNull()) {
        // Cleaning up after OnDestroy also catches timed calls and routines that OnDestroy itself
        // started.
        rt->cancelTimedCalls(c.get(), nullptr);
        rt->stopRoutines(c.get());
        rt->componentRemoved(c.get());
      }
    }
  };
  finish(*this);
  // `self` deletes the object and its subtree here; a tree that was never attached
  // stays with whoever owns it.
}

Object* Object::addChild(std::unique_ptr<Object> child) {
  Object* raw = child.get();
  attach(std::move(child));
  return raw;
}

namespace {

// First pass of a clone: copies names, active flags and rects, and records in `map` which copy
// stands for which source object. Components wait for the second pass.
std::unique_ptr<Object> CloneTree(const Object& src, std::map<const Object*, Object*>& map) {
  auto copy = std::make_unique<Object>(src.name());
  copy->setActive(src.activeSelf());
  const RectTransform& r = src.rect();
  RectTransform& cr = copy->rect();
  cr.setAnchors(r.anchorMin(), r.anchorMax());
  cr.setPivot(r.pivot());
  cr.setAnchoredPosition(r.anchoredPosition());
  cr.setSizeDelta(r.sizeDelta());
  cr.setLocalScale(r.localScale());
  cr.setLocalRotation(r.localRotation());
  map[&src] = copy.get();
  for (size_t i = 0; i < src.childCount(); ++i) {
    // The copy is not in the scene yet, so no life cycle runs while it is built.
    copy->addChild(CloneTree(*src.child(i), map));
  }
  return copy;
}

// Second pass, run once the map is complete, so a component can refer to any object of the
// subtree, even one that comes later in the walk.
void CloneComponents(const Object& src, std::map<const Object*, Object*>& map) {
  Object* dst = map[&src];
  auto remap = [&map](Object* o) -> Object* {
    auto it = map.find(o);
    // An object outside the subtree maps to itself, so the clone shares it with the original.
    return it == map.end() ? o : it->second;
  };
  for (auto& c : src.components()) {
    // Widgets copy their current state; game components loaded from a layout are
    // loaded again from the same values, with references into the subtree remapped.
    std::unique_ptr<Component> copy = c->clone(remap);
    const auto& props = c->layoutProperties();
    if (!copy && props && ComponentRegistry::instance().has(c->typeName())) {
      auto remapped = std::make_shared<Properties>(props->remapped(remap));
      Component* fresh = dst->addComponent(ComponentRegistry::instance().create(c->typeName()));
      fresh->setLayoutProperties(remapped);
      // The copy is still detached, so addComponent has not called Awake; the values are loaded
      // before it runs.
      fresh->load(*remapped);
      fresh->setEnabled(c->enabled());
      continue;
    }
    // The rest of the clone is still made, just without this component.
    if (!copy) {
      log::warn("component \"{}\" of \"{}\" cannot be cloned", c->typeName(), src.name());
      continue;
    }
    copy->setEnabled(c->enabled());
    dst->addComponent(std::move(copy));
  }
  for (size_t i = 0; i < src.childCount(); ++i) CloneComponents(*src.child(i), map);
}

}  // namespace

Object* Object::Instantiate(const Object& original, Object* parent) {
  if (!parent) parent = original.parent_ ? original.parent_ : &Runtime::current().root();
  std::map<const Object*, Object*> map;
  auto copy = CloneTree(original, map);
  CloneComponents(original, map);
  // Only the top object is renamed, so paths from it to its descendants work as in the original.
  copy->setName(original.name() + "(Clone)");
  Object* raw = copy.get();
  // Attached last, so Awake and OnEnable meet a finished tree with its references remapped.
  parent->attach(std::move(copy));
  return raw;
}

}  // namespace platform
