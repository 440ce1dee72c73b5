#include "platform/runtime.h"

#include <algorithm>
#include <cassert>

#include "platform/component.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/memory_preferences.h"
#include "platform/object.h"
#include "platform/scene_changes.h"
#include "platform/tween/tween_manager.h"

namespace platform {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime()
    : tweens_(std::make_unique<TweenManager>()),
      layouts_(std::make_unique<LayoutLibrary>()),
      prefs_(std::make_unique<MemoryPreferences>()),
      audio_(std::make_unique<RecordingAudio>()) {
  previous_ = g_current;
  g_current = this;
  root_ = std::make_unique<Object>("Canvas");
  root_->isSceneRoot_ = true;
  root_->rect().setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  root_->rect().setSizeDelta({ScreenMetrics::kCanvasWidth, ScreenMetrics::kCanvasHeight});
  root_->updateActiveInHierarchy();
}

Runtime::~Runtime() {
  tweens_->killAll();
  // Routine frames go first: their locals may still refer to the components that own them.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  // Destroy the scene while this runtime is still current, so components can clean up.
  for (size_t i = root_->childCount(); i-- > 0;) root_->child(i)->destroyNow();
  timedCalls_.clear();
  if (prefs_) prefs_->commit();
  root_.reset();
  g_current = previous_;
}

Runtime& Runtime::current() {
  assert(g_current && "no platform runtime exists");
  return *g_current;
}
Runtime* Runtime::currentOrNull() { return g_current; }

Preferences& Runtime::prefs() { return *prefs_; }
void Runtime::setPrefs(std::unique_ptr<Preferences> prefs) {
  if (prefs_) prefs_->commit();
  prefs_ = std::move(prefs);
}
void Runtime::setAudio(std::unique_ptr<AudioOutput> audio) { audio_ = std::move(audio); }

void Runtime::step(float unscaledDt) {
  unscaledDt = std::clamp(unscaledDt, 0.0f, 0.1f);
  clock_.unscaledDeltaTime = unscaledDt;
  clock_.unscaledTime += unscaledDt;
  clock_.deltaTime = unscaledDt * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  ++clock_.frameCount;
  nextFrameRequested_ = false;
  // Input and worker results count as changes: conservatively, whatever they touch is drawn.
  if (input_.hasQueued() || dispatcher_.pending() > 0) SceneChanges::note();

  // Objects asked to go between frames (by a script or the window's event handling) go
  // before anything of this frame sees them.
  runDestroys();
  // Focus changes reach every component before this frame's pointer events are routed.
  bool lostFocus = false;
  for (bool focused : input_.takeFocusChanges()) {
    broadcastFocus(focused);
    lostFocus |= !focused;
  }
  input_.beginFrame(*root_, screen_);
  if (waitForWorkers_ && dispatcher_.outstandingWork() > 0 && !dispatcher_.waitForWork(kWorkerWaitLimit))
    log::warn("frame {}: workers still busy after {} s; going on without them", clock_.frameCount,
              kWorkerWaitLimit.count() / 1000);
  dispatcher_.drain();
  runStarts();
  runUpdates(clock_.deltaTime);
  runTimedCalls();
  runRoutines();
  tweens_->advance(clock_.deltaTime, clock_.unscaledDeltaTime);
  runDestroys();
  sweepComponents();
  prefs_->commit();
  if (lostFocus) prefs_->flush();  // the saves of a focus loss are made durable
  input_.endFrame();
  // Changes made between frames (by the window's event handling, a script) count too.
  lastFrameChanged_ = SceneChanges::count() != changesSeen_;
  changesSeen_ = SceneChanges::count();
}

double Runtime::idleSeconds(double cap) const {
  if (lastFrameChanged_ || nextFrameRequested_ || !pendingStart_.empty() || tweens_->activeCount() > 0 ||
      input_.hasQueued() || dispatcher_.pending() > 0)
    return 0;
  double wait = cap;
  // Scaled waits come due in scaled time; a paused clock never brings them due.
  auto scaled = [&](float dueAt) {
    if (clock_.timeScale > 0) wait = std::min(wait, double(dueAt - clock_.time) / clock_.timeScale);
  };
  for (const TimedCall& t : timedCalls_)
    if (!t.cancelled && t.owner) scaled(t.dueAt);
  for (const RunningRoutine& r : routines_) {
    if (r.stopped) continue;
    switch (r.handle.promise().waitKind) {
      case WaitKind::Seconds: scaled(r.wakeAt); break;
      case WaitKind::UnscaledSeconds: wait = std::min(wait, double(r.wakeAt - clock_.unscaledTime)); break;
      default: return 0;  // the next frame, or a condition asked every frame
    }
  }
  for (const PendingDestroy& d : destroys_)
    if (d.object) scaled(d.at);
  return std::max(0.0, wait);
}

void Runtime::componentAdded(Component* c) {
  c->registration_ = ++registrations_;
  components_.push_back(c);
  componentRegistrations_.push_back(c->registration_);
}

void Runtime::queueStart(Component* c) {
  if (c->stage_ != Component::Stage::awake || c->registration_ == 0 || !c->isActiveAndEnabled()) return;
  c->stage_ = Component::Stage::queued;
  // Starts go in registration order: one that becomes ready during the starts, registered
  // before they began and after the one starting now, starts in this pass at its place.
  bool joinsBatch = runningStarts_ && c->registration_ < startPassEnd_ &&
                    c->registration_ > startingRegistration_;
  if (!joinsBatch) {
    pendingStart_.push_back(c);
    return;
  }
  size_t at = startingAt_ + 1;
  while (at < startBatch_.size() && (!startBatch_[at] || startBatch_[at]->registration_ < c->registration_)) ++at;
  startBatch_.insert(startBatch_.begin() + ptrdiff_t(at), c);
}

void Runtime::componentRemoved(Component* c) {
  // Registrations only grow, so the list is sorted by them: no scan of every component.
  auto at = std::lower_bound(componentRegistrations_.begin(), componentRegistrations_.end(), c->registration_);
  if (at != componentRegistrations_.end() && *at == c->registration_)
    components_[size_t(at - componentRegistrations_.begin())] = nullptr;
  for (auto& p : pendingStart_)
    if (p == c) p = nullptr;
  for (auto& p : startBatch_)
    if (p == c) p = nullptr;
  sweepNeeded_ = true;
}

void Runtime::sweepComponents() {
  if (!sweepNeeded_) return;
  size_t kept = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (!components_[i]) continue;
    components_[kept] = components_[i];
    componentRegistrations_[kept] = componentRegistrations_[i];
    ++kept;
  }
  components_.resize(kept);
  componentRegistrations_.resize(kept);
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
  sweepNeeded_ = false;
}

size_t Runtime::liveComponentCount() const {
  return std::count_if(components_.begin(), components_.end(), [](Component* c) { return c != nullptr; });
}

void Runtime::runStarts() {
  if (pendingStart_.empty()) return;
  // Components that became ready in the same frame start in registration order.
  startBatch_.swap(pendingStart_);
  startBatch_.erase(std::remove(startBatch_.begin(), startBatch_.end(), nullptr), startBatch_.end());
  std::sort(startBatch_.begin(), startBatch_.end(),
            [](Component* a, Component* b) { return a->registration_ < b->registration_; });
  startPassEnd_ = registrations_ + 1;
  runningStarts_ = true;
  // A Start can destroy another queued component (it is nulled in the batch) or queue one.
  for (startingAt_ = 0; startingAt_ < startBatch_.size(); ++startingAt_) {
    Component* c = startBatch_[startingAt_];
    if (!c) continue;
    if (c->stage_ != Component::Stage::queued) continue;
    // One that went inactive again since it was queued is queued once more when it comes back.
    c->stage_ = Component::Stage::awake;
    if (!c->isActiveAndEnabled()) continue;
    c->stage_ = Component::Stage::started;
    startingRegistration_ = c->registration_;
    SceneChanges::note();
    c->Start();
  }
  runningStarts_ = false;
  startBatch_.clear();
}

void Runtime::runUpdates(float dt) {
  // Components added during this pass start next frame.
  size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->stage_ == Component::Stage::started && c->isActiveAndEnabled()) c->Update(dt);
  }
}

void Runtime::addTimedCall(Component* owner, const std::string& name, float delay, float interval,
                           std::function<void()> fn) {
  timedCalls_.push_back({Weak<Component>(owner), owner, name, clock_.time + std::max(0.0f, delay), interval,
                         std::move(fn)});
}

void Runtime::cancelTimedCalls(const Component* owner, const std::string* name) {
  for (auto& t : timedCalls_)
    if (t.ownerKey == owner && (!name || t.name == *name)) t.cancelled = true;
}

bool Runtime::hasTimedCall(const Component* owner, const std::string& name) const {
  return std::any_of(timedCalls_.begin(), timedCalls_.end(),
                     [&](const TimedCall& t) { return !t.cancelled && t.ownerKey == owner && t.name == name; });
}

size_t Runtime::timedCallCount() const {
  return std::count_if(timedCalls_.begin(), timedCalls_.end(), [](const TimedCall& t) { return !t.cancelled; });
}

void Runtime::runTimedCalls() {
  // Calls added while running wait for the next frame; due calls run in order of time.
  size_t count = timedCalls_.size();
  std::vector<size_t> due;
  for (size_t i = 0; i < count; ++i)
    if (!timedCalls_[i].cancelled && timedCalls_[i].dueAt <= clock_.time + 1e-6f) due.push_back(i);
  std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) { return timedCalls_[a].dueAt < timedCalls_[b].dueAt; });
  for (size_t index : due) {
    TimedCall& t = timedCalls_[index];
    if (t.cancelled) continue;
    if (!t.owner) {
      t.cancelled = true;
      continue;
    }
    if (t.interval > 0) t.dueAt += t.interval;
    else t.cancelled = true;
    auto fn = t.fn;  // the call may add timed calls and move the vector
    SceneChanges::note();
    fn();
  }
  timedCalls_.erase(std::remove_if(timedCalls_.begin(), timedCalls_.end(),
                                   [](const TimedCall& t) { return t.cancelled || !t.owner; }),
                    timedCalls_.end());
}

RoutineId Runtime::startRoutine(Component* owner, Routine routine) {
  RunningRoutine r{nextRoutineId_++, Weak<Component>(owner), owner, routine.release()};
  if (!r.handle) return 0;
  if (!advanceRoutine(r)) {
    r.handle.destroy();
    return r.id;
  }
  routines_.push_back(r);
  return routines_.back().id;
}

bool Runtime::advanceRoutine(RunningRoutine& r) {
  resuming_.push_back(r.id);
  SceneChanges::note();
  r.handle.resume();
  resuming_.pop_back();
  if (r.handle.done()) return false;
  auto& p = r.handle.promise();
  switch (p.waitKind) {
    case WaitKind::Seconds:
      r.unscaled = false;
      r.wakeAt = clock_.time + p.waitSeconds;
      break;
    case WaitKind::UnscaledSeconds:
      r.unscaled = true;
      r.wakeAt = clock_.unscaledTime + p.waitSeconds;
      break;
    case WaitKind::NextFrame:
    case WaitKind::Until:
    case WaitKind::None:
      r.wakeFrame = clock_.frameCount + 1;
      break;
  }
  return true;
}

// A stopped routine's frame is destroyed at once (its locals may refer to its owner,
// which may be about to go), unless the routine is running right now (it stopped itself,
// or started the routine that stops it): that one ends when it next waits.
void Runtime::endRoutine(RunningRoutine& r) {
  r.stopped = true;
  bool running = std::find(resuming_.begin(), resuming_.end(), r.id) != resuming_.end();
  if (r.handle && !running) {
    Routine::Handle h = r.handle;
    r.handle = {};
    h.destroy();
  }
}

void Runtime::stopRoutine(RoutineId id) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].id == id && !routines_[i].stopped) endRoutine(routines_[i]);
}

void Runtime::stopRoutines(const Component* owner) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].ownerKey == owner && !routines_[i].stopped) endRoutine(routines_[i]);
}

size_t Runtime::routineCount() const {
  return std::count_if(routines_.begin(), routines_.end(), [](const RunningRoutine& r) { return !r.stopped; });
}

void Runtime::runRoutines() {
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RunningRoutine& r = routines_[i];
    if (r.stopped) continue;
    if (!r.owner || !r.owner->isActiveAndEnabled()) {
      endRoutine(r);
      continue;
    }
    auto& p = r.handle.promise();
    bool ready = false;
    switch (p.waitKind) {
      case WaitKind::Seconds: ready = clock_.time + 1e-6f >= r.wakeAt; break;
      case WaitKind::UnscaledSeconds: ready = clock_.unscaledTime + 1e-6f >= r.wakeAt; break;
      case WaitKind::Until: ready = clock_.frameCount >= r.wakeFrame && (!p.waitUntil || p.waitUntil()); break;
      default: ready = clock_.frameCount >= r.wakeFrame; break;
    }
    if (!ready) continue;
    // Resuming may start new routines and grow the vector: work on a copy of the entry.
    RunningRoutine copy = r;
    bool alive = advanceRoutine(copy);
    RunningRoutine& again = routines_[i];
    again.wakeAt = copy.wakeAt;
    again.wakeFrame = copy.wakeFrame;
    again.unscaled = copy.unscaled;
    if (!alive) again.stopped = true;
  }
  auto finished = [](RunningRoutine& r) {
    if (!r.stopped) return false;
    if (r.handle) r.handle.destroy();
    return true;
  };
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), finished), routines_.end());
}

void Runtime::scheduleDestroy(Object* o, float delay) {
  if (delay <= 0) o->destroyRequested_ = true;
  destroys_.push_back({Weak<Object>(o), clock_.time + std::max(0.0f, delay)});
}

void Runtime::runDestroys() {
  std::vector<PendingDestroy> keep;
  std::vector<Weak<Object>> now;
  for (auto& d : destroys_) {
    if (!d.object) continue;
    if (d.at <= clock_.time + 1e-6f) now.push_back(d.object);
    else keep.push_back(d);
  }
  destroys_.swap(keep);
  for (auto& w : now)
    if (Object* o = w.get()) o->destroyNow();
}

void Runtime::broadcastFocus(bool focused) {
  SceneChanges::note();
  size_t count = components_.size();
  for (size_t i = 0; i < count; ++i)
    if (Component* c = components_[i]) c->OnApplicationFocus(focused);
}

}  // namespace platform
