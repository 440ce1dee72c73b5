#pragma once
// Behaviour attached to an object, with the usual life cycle:
//   Awake    once, when the object is first active in the scene
//   OnEnable each time the component becomes active and enabled
//   Start    once, before the first Update
//   Update   every frame while active and enabled
//   OnDisable / OnDestroy
// Timed calls and waiting routines belong to the component that started them and
// never run after it is destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/routine.h"
#include "platform/weak.h"

namespace platform {

class Object;
class Properties;
class Runtime;

class Component : public Tracked {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Type name under which the component is registered for layouts (empty if none).
  virtual const char* typeName() const { return ""; }
  // Reads values that a layout assigns to the component. Object references in the
  // layout are resolved before this is called.
  virtual void load(const Properties& props) {}
  // Makes a copy of this component for a cloned object. `remap` turns a reference to
  // an object of the original subtree into the matching object of the clone (objects
  // outside the subtree map to themselves). Components that came from a layout and are
  // registered by type name are cloned by loading their layout values again, so only
  // components made in code need to override this.
  virtual std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const { return nullptr; }
  // The layout values this component was loaded from, if any.
  const std::shared_ptr<const Properties>& layoutProperties() const { return layoutProps_; }
  void setLayoutProperties(std::shared_ptr<const Properties> props) { layoutProps_ = std::move(props); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update(float dt) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Sent to every live component when the window gains (true) or loses (false) focus.
  virtual void OnApplicationFocus(bool focused) {}

  // Timed calls by name.
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delay, float interval, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  // Waiting routines (C++20 coroutines). The routine runs at once up to its first wait.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class Object;
  friend class Runtime;
  // Where the component stands in its life, in this order: each step is taken once
  // (queued goes back to awake when the start pass finds it inactive; it is queued again
  // when it comes back), and destroyed ends it from any of them.
  enum class Stage {
    created,  // not yet in an active object: no Awake yet
    awake,    // Awake has run; not started, not in the start queue
    queued,   // in the runtime's start queue
    started,  // Start has run: Update runs while it is active and enabled
    destroyed,
  };
  bool awoken() const { return stage_ == Stage::awake || stage_ == Stage::queued || stage_ == Stage::started; }

  Object* object_ = nullptr;
  bool enabled_ = true;          // the switch setEnabled sets
  bool enabledCalled_ = false;   // OnEnable has run without a matching OnDisable; flips with
                                 // the switch and the object's activity, in any stage from awake
  Stage stage_ = Stage::created;
  uint64_t registration_ = 0;    // the runtime's count of components when this one came
  std::shared_ptr<const Properties> layoutProps_;
};

}  // namespace platform
