#pragma once
// The runtime owns the scene and runs frames. One frame, in this order:
//   1. clock advance           2. input routing (pointer, back key, focus)
//   3. main-thread dispatcher  4. Start of new components, then Update of all
//   5. timed calls, routines   6. tweens
//   7. deferred destroys       8. preference commit
// Rendering is the caller's: it builds a draw list from root() after step().
//
// Exactly one runtime is current at a time (the game's, or a test's).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/dispatcher.h"
#include "platform/input.h"
#include "platform/input_gate.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/screen.h"
#include "platform/sprite.h"
#include "platform/weak.h"

namespace platform {

class Object;
class Component;
class Preferences;
class TweenManager;
class LayoutLibrary;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static Runtime* currentOrNull();

  // The canvas: 720 x 1280 layout units, origin at its centre. Every object lives below it.
  Object& root() { return *root_; }

  // Runs one frame of `unscaledDt` seconds (capped at 0.1 s so a stall does not jump).
  void step(float unscaledDt);

  Clock& clock() { return clock_; }
  float time() const { return clock_.time; }
  float unscaledTime() const { return clock_.unscaledTime; }
  Input& input() { return input_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  InputGate& inputGate() { return inputGate_; }
  // Asks the input gate with the usual 0.5 s lock.
  bool inputGatePass(float lockSeconds = 0.5f) { return inputGate_.tryPass(clock_.unscaledTime, lockSeconds); }
  Random& random() { return random_; }
  ScreenMetrics& screen() { return screen_; }
  SpriteLibrary& sprites() { return sprites_; }
  TweenManager& tweens() { return *tweens_; }
  LayoutLibrary& layouts() { return *layouts_; }

  Preferences& prefs();
  void setPrefs(std::unique_ptr<Preferences> prefs);
  AudioOutput& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioOutput> audio);

  // Network reachability as the platform reports it (a setting on the desktop).
  bool networkReachable() const { return networkReachable_; }
  void setNetworkReachable(bool v) { networkReachable_ = v; }

  // Headless determinism: when on, each step first waits (in real time, at most
  // kWorkerWaitLimit) until the dispatcher has no outstanding work, so a reply to a request
  // made in frame N is handled in frame N+1. The real window never waits.
  static constexpr std::chrono::milliseconds kWorkerWaitLimit{30000};
  void setWaitForWorkers(bool wait) { waitForWorkers_ = wait; }
  bool waitsForWorkers() const { return waitForWorkers_; }

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // The desktop window's close button. The handler returns true when the game took the
  // request (it asks the player first); without one, or when it declines, the run quits.
  void setCloseRequestHandler(std::function<bool()> handler) { closeRequestHandler_ = std::move(handler); }
  void requestClose() {
    if (!closeRequestHandler_ || !closeRequestHandler_()) requestQuit();
  }

  // Idle frames. A window need not run the next frame at once when the last one changed
  // nothing and nothing animates: it may sleep for idleSeconds() (at most `cap`), until the
  // next timed call, waiting routine or delayed destroy is due. Zero while a tween runs, a
  // routine waits for the next frame or a condition, a component asked for the next frame,
  // input or worker results wait, or the last frame changed the scene.
  double idleSeconds(double cap) const;
  // For components that animate on their own clock in Update (a GIF, a blinking caret):
  // the frame after this one runs at the display's rate.
  void requestNextFrame() { nextFrameRequested_ = true; }
  // True when what the scene shows changed since the step before (see SceneChanges).
  bool lastFrameChangedScene() const { return lastFrameChanged_; }

  // Counts for tests and the soak player.
  size_t liveObjectCount() const { return liveObjects_; }
  size_t liveComponentCount() const;
  size_t timedCallCount() const;
  size_t routineCount() const;

  // Called by Object and Component; not for game code.
  void componentAdded(Component* c);
  void componentRemoved(Component* c);
  // Queues a component that is active and enabled and never started for the next starts.
  void queueStart(Component* c);
  void scheduleDestroy(Object* o, float delay);
  void objectCreated() { ++liveObjects_; }
  void objectDeleted() { --liveObjects_; }
  void addTimedCall(Component* owner, const std::string& name, float delay, float interval, std::function<void()> fn);
  void cancelTimedCalls(const Component* owner, const std::string* name);
  bool hasTimedCall(const Component* owner, const std::string& name) const;
  RoutineId startRoutine(Component* owner, Routine routine);
  void stopRoutine(RoutineId id);
  void stopRoutines(const Component* owner);
  // Every live component, in registration order (removed ones are null until swept).
  const std::vector<Component*>& liveComponents() const { return components_; }
  void broadcastFocus(bool focused);

 private:
  struct TimedCall {
    Weak<Component> owner;
    const Component* ownerKey;
    std::string name;
    float dueAt, interval;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct RunningRoutine {
    RoutineId id;
    Weak<Component> owner;
    const Component* ownerKey;
    Routine::Handle handle;
    float wakeAt = 0;
    bool unscaled = false;
    uint64_t wakeFrame = 0;
    bool stopped = false;
  };
  void runStarts();
  void runUpdates(float dt);
  void runTimedCalls();
  void runRoutines();
  bool advanceRoutine(RunningRoutine& r);  // false when finished
  void endRoutine(RunningRoutine& r);
  void runDestroys();
  void sweepComponents();

  Clock clock_;
  Input input_;
  Dispatcher dispatcher_;
  InputGate inputGate_;
  Random random_;
  ScreenMetrics screen_;
  SpriteLibrary sprites_;
  std::unique_ptr<Object> root_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<LayoutLibrary> layouts_;
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<AudioOutput> audio_;
  std::vector<Component*> components_;
  std::vector<uint64_t> componentRegistrations_;  // components_'s registrations, kept when nulled
  // Components ready to start, waiting for the next runStarts. Inactive ones are not here:
  // they are queued when they (or an ancestor) become active, or when they are enabled.
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;  // the queued components runStarts is going through
  size_t startingAt_ = 0;               // index in startBatch_ of the component starting now
  uint64_t startingRegistration_ = 0;   // and its registration
  uint64_t startPassEnd_ = 0;           // the first registration after the batch was taken
  bool runningStarts_ = false;
  uint64_t registrations_ = 0;
  std::vector<TimedCall> timedCalls_;
  std::vector<RunningRoutine> routines_;
  struct PendingDestroy { Weak<Object> object; float at; };
  std::vector<PendingDestroy> destroys_;
  RoutineId nextRoutineId_ = 1;
  std::vector<RoutineId> resuming_;  // routines being resumed right now, innermost last
  size_t liveObjects_ = 0;
  bool networkReachable_ = true;
  bool waitForWorkers_ = false;
  bool quitRequested_ = false;
  std::function<bool()> closeRequestHandler_;
  bool sweepNeeded_ = false;
  bool nextFrameRequested_ = false, lastFrameChanged_ = false;
  uint64_t changesSeen_ = 0;  // SceneChanges::count() at the end of the last step
  Runtime* previous_ = nullptr;
};

}  // namespace platform
