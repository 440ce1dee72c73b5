// Timed calls, waiting routines and the dispatcher, and what happens to them when their
// owner goes away.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "support/runtime_fixture.h"

using namespace platform;
using testing_support::RuntimeTest;

namespace {

// Adds nothing to Component, whose own Invoke and StartRoutine calls are what the tests exercise.
struct Owner : Component {};

class TimingTest : public RuntimeTest {
 protected:
  // Made by a member initialiser, which runs after the RuntimeTest base is constructed, so the
  // fixture's runtime is there before the object is created.
  Owner* owner = Object::Create("owner")->add<Owner>();
};

TEST_F(TimingTest, InvokeRunsOnceAfterDelayAndCanBeCancelledByName) {
  int fired = 0, cancelled = 0;
  owner->Invoke("show", 0.2f, [&] { ++fired; });
  owner->Invoke("hide", 0.2f, [&] { ++cancelled; });
  EXPECT_TRUE(owner->IsInvoking("show"));
  owner->CancelInvoke("hide");
  seconds(0.1f);
  EXPECT_EQ(fired, 0);
  // The total is now 0.25 s, past the 0.2 s delay. The further second below shows that a plain
  // Invoke does not repeat.
  seconds(0.15f);
  EXPECT_EQ(fired, 1);
  seconds(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(owner->IsInvoking("show"));
}

TEST_F(TimingTest, InvokeRepeatingKeepsItsRhythm) {
  int ticks = 0;
  owner->InvokeRepeating("tick", 0, 0.5f, [&] { ++ticks; });
  // The extra hundredth of a second keeps the fifth tick, due at exactly 2 s, from being lost to
  // rounding in the summed frame times.
  seconds(2.01f);
  EXPECT_EQ(ticks, 5);  // at 0, 0.5, 1, 1.5, 2
}

// The log is held by reference across the waits, so the caller's vector has to outlive the
// routine.
Routine Steps(std::vector<int>& log) {
  log.push_back(1);
  co_await Seconds(0.5f);
  log.push_back(2);
  co_await NextFrame();
  log.push_back(3);
}

TEST_F(TimingTest, RoutineRunsAtOnceThenResumesAfterItsWaits) {
  std::vector<int> log;
  owner->StartRoutine(Steps(log));
  EXPECT_EQ(log, (std::vector<int>{1}));
  seconds(0.45f);
  EXPECT_EQ(log, (std::vector<int>{1}));
  // Rounding decides on which frame the remaining 0.05 s runs out, so the loop steps one frame at
  // a time and the check below only bounds the number.
  int waited = 0;
  while (log.size() < 2 && waited++ < 10) frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  EXPECT_LE(waited, 4);
  frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(runtime.routineCount(), 0u);
}

TEST_F(TimingTest, TimeScaleZeroFreezesScaledWaitsOnly) {
  int scaled = 0, real = 0;
  owner->Invoke("scaled", 0.5f, [&] { ++scaled; });
  // The counter comes in as a parameter because parameters are kept in the coroutine's own frame,
  // while a capture would live in the lambda object and depend on its lifetime.
  auto unscaledWait = [](int& n) -> Routine {
    co_await UnscaledSeconds(0.5f);
    ++n;
  };
  owner->StartRoutine(unscaledWait(real));
  runtime.clock().timeScale = 0;
  seconds(1);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
}

// Everything an object started must never run after the object is destroyed.
TEST_F(TimingTest, NothingRunsAfterTheOwnerIsDestroyed) {
  int calls = 0;
  bool resumed = false;
  owner->Invoke("later", 0.5f, [&] { ++calls; });
  owner->InvokeRepeating("again", 0.1f, 0.1f, [&] { ++calls; });
  auto wait = [](bool& flag) -> Routine {
    co_await Seconds(0.5f);
    flag = true;
  };
  owner->StartRoutine(wait(resumed));
  // Destroyed before any frame has run, so even the repeating call, first due at 0.1 s, has had no
  // chance to fire.
  Object::Destroy(&owner->object());
  seconds(2);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(resumed);
  // Zero counts show that the entries were removed from the runtime, not just skipped when they
  // came due.
  EXPECT_EQ(runtime.timedCallCount(), 0u);
  EXPECT_EQ(runtime.routineCount(), 0u);
}

// A waiting routine's locals (a guard that counts on its owner) go while the owner is
// still there, whether the owner is destroyed or the whole runtime ends.
struct Counting : Component {
  int running = 0;
  // Static, because it is read after the component that a guard counted on has been destroyed.
  static inline int endedWhileOwnerAlive = 0;
  // Overwrites the count so that a guard ending after its owner does not find the 1 it looks for.
  ~Counting() override { running = -100; }
};

Routine Guarded(Counting* owner) {
  // The routine is still inside its ten-second wait when its owner goes, so this destructor runs
  // only because the suspended coroutine's frame is destroyed. With one routine per owner, running
  // is then 1.
  struct Guard {
    Counting* o;
    ~Guard() {
      if (o->running == 1) ++Counting::endedWhileOwnerAlive;
      --o->running;
    }
  } guard{owner};
  ++owner->running;
  co_await Seconds(10);
}

TEST_F(TimingTest, RoutineLocalsGoBeforeTheirOwner) {
  Counting::endedWhileOwnerAlive = 0;
  auto* a = Object::Create("a")->add<Counting>();
  a->StartRoutine(Guarded(a));
  Object::Destroy(&a->object());
  frames(1);
  EXPECT_EQ(Counting::endedWhileOwnerAlive, 1);
  {
    // Leaving the block ends this runtime while b's routine still waits, without any Destroy call,
    // which raises the count from 1 to 2.
    Runtime other;
    auto* b = Object::Create("b")->add<Counting>();
    b->StartRoutine(Guarded(b));
  }
  EXPECT_EQ(Counting::endedWhileOwnerAlive, 2);
}

TEST_F(TimingTest, RoutinesStopWhenTheObjectIsDeactivated) {
  bool resumed = false;
  auto wait = [](bool& flag) -> Routine {
    co_await Seconds(0.2f);
    flag = true;
  };
  owner->StartRoutine(wait(resumed));
  owner->object().setActive(false);
  seconds(0.5f);
  // Reactivating must not revive the routine. The half second that follows exceeds its 0.2 s wait,
  // so a routine that had merely been paused would resume and set the flag.
  owner->object().setActive(true);
  seconds(0.5f);
  EXPECT_FALSE(resumed);
}

TEST_F(TimingTest, DispatcherRunsWorkerPostsOnTheMainThreadInOrder) {
  std::vector<int> order;
  std::thread::id ranOn;
  std::thread worker([&] {
    // The index is captured by value because the loop changes it before the post is run.
    for (int i = 0; i < 3; ++i) runtime.dispatcher().post([&order, &ranOn, i] {
      order.push_back(i);
      ranOn = std::this_thread::get_id();
    });
  });
  // Joining first makes it certain that all three posts are queued, so an empty order means they
  // wait for a frame and do not run on the worker.
  worker.join();
  EXPECT_TRUE(order.empty());
  frames(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(TimingTest, InputGateLetsOnePressThroughPerLock) {
  EXPECT_TRUE(runtime.inputGatePass());
  EXPECT_FALSE(runtime.inputGatePass());
  seconds(0.3f);
  EXPECT_FALSE(runtime.inputGatePass());
  // A refused press does not renew the lock. The lock outlasts 0.3 s, so if the refusal just above
  // had restarted it, it would still hold after another 0.25 s.
  seconds(0.25f);
  EXPECT_TRUE(runtime.inputGatePass());
}

// A window sleeping on its events is woken by every result a worker posts.
TEST_F(TimingTest, DispatcherWakesTheWindowForEveryPostFromAnyThread) {
  platform::Dispatcher& dispatcher = runtime.dispatcher();
  // Atomic because the wake callback runs on whichever thread posts, here the worker.
  std::atomic<int> wakes{0};
  dispatcher.setWake([&] { ++wakes; });
  std::thread worker([&] {
    dispatcher.post([] {});
    dispatcher.beginWork();
    // Finishing work counts as a post and wakes once, while beginWork wakes nobody, which gives
    // two in all.
    dispatcher.finishWork([] {});
  });
  worker.join();
  EXPECT_EQ(wakes.load(), 2);
  // The callback refers to a local counter, so it is removed before that counter goes. Posting
  // without a wake still queues the call, and drain then empties the queue.
  dispatcher.setWake(nullptr);
  dispatcher.post([] {});
  EXPECT_EQ(wakes.load(), 2);
  dispatcher.drain();
}

}  // namespace
