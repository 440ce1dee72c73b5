/*
 * Switches components on and off and hands their timed calls and routines to the runtime, with the
 * component as owner. Life-cycle methods run here only while the object is active; otherwise the
 * switch is just remembered. Switching on runs a due Awake, then OnEnable, then queues Start;
 * switching off stops routines before OnDisable.
 */
#include "platform/component.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene_changes.h"

namespace platform {

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  SceneChanges::note();
  if (!object_ || !object_->activeInHierarchy()) return;
  if (enabled && !enabledCalled_) {
    if (stage_ == Stage::created) {
      stage_ = Stage::awake;
      Awake();
    }
    // Set before the call, so a component that disables itself inside OnEnable still gets its
    // OnDisable.
    enabledCalled_ = true;
    OnEnable();
    if (auto* rt = Runtime::currentOrNull()) rt->queueStart(this);
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    StopAllRoutines();
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && stage_ != Stage::destroyed && object_ && object_->activeInHierarchy();
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  // The interval of -1 marks a call that does not repeat.
  Runtime::current().addTimedCall(this, name, delay, -1, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, float delay, float interval, std::function<void()> fn) {
  // An interval of zero or less becomes 0.0001, so it cannot be mistaken for Invoke's -1.
  Runtime::current().addTimedCall(this, name, delay, interval > 0 ? interval : 0.0001f, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) { Runtime::current().cancelTimedCalls(this, &name); }
void Component::CancelInvoke() { Runtime::current().cancelTimedCalls(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return Runtime::current().hasTimedCall(this, name); }

RoutineId Component::StartRoutine(Routine routine) {
  if (stage_ == Stage::destroyed || !object_ || !object_->activeInHierarchy()) {
    log::warn("routine not started: \"{}\" is inactive", object_ ? object_->name() : std::string("?"));
    return 0;
  }
  return Runtime::current().startRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { Runtime::current().stopRoutine(id); }
void Component::StopAllRoutines() {
  // Unlike the timed calls, this tolerates having no runtime, because setEnabled may reach it
  // without one.
  if (auto* rt = Runtime::currentOrNull()) rt->stopRoutines(this);
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrowing is the way to get at the exception's type. Nothing leaves this handler, so a
    // failing routine ends without disturbing the code that resumed it.
    throw;
  } catch (const std::exception& e) {
    log::error("routine failed: {}", e.what());
  } catch (...) {
    log::error("routine failed");
  }
}

}  // namespace platform
