#pragma once
// Queue of actions for the main thread. Worker threads (HTTP, the ad client) post;
// the frame loop drains the queue once per frame, in posting order.
//
// Workers that outlive a runtime (the process-wide HTTP client) never hold the dispatcher
// itself: they hold a `DispatchSink`, which goes inert when the dispatcher is destroyed, so a
// late reply is dropped instead of reaching freed memory.
//
// Outstanding work: a worker announces a piece of work when it starts (on the main thread,
// before the request leaves) and retires it when it posts the completion. A runtime that
// waits for workers (headless runs) lets every frame wait until nothing is outstanding, so a
// reply always lands in the frame after its request.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class DispatchSink;

class Dispatcher {
 public:
  Dispatcher();
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Safe from any thread.
  void post(std::function<void()> action);
  // Runs everything queued so far (actions posted while draining run next frame).
  // Main thread only.
  void drain();
  size_t pending() const;
  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // A handle for worker threads; it forwards to this dispatcher while it lives.
  std::shared_ptr<DispatchSink> sink() const { return sink_; }

  // Outstanding work (any thread). `finishWork` posts the completion and retires one piece
  // of work in one step, so a waiting frame always finds the completion queued.
  void beginWork();
  void finishWork(std::function<void()> completion);
  void abandonWork();  // retires one piece of work without posting anything
  size_t outstandingWork() const;
  // Blocks until no work is outstanding or `limit` has passed; true when none is left.
  bool waitForWork(std::chrono::milliseconds limit);

  // Runs after every post, on the posting thread: a window sleeping on its events is woken
  // so that a worker's result lands in the next frame. Must be safe from any thread.
  void setWake(std::function<void()> wake);

 private:
  void wake();
  std::function<void()> wake_;  // guarded by mutex_
  mutable std::mutex mutex_;
  std::condition_variable workRetired_;
  std::vector<std::function<void()>> queue_;
  size_t outstanding_ = 0;
  std::thread::id mainThread_;
  std::shared_ptr<DispatchSink> sink_;
};

// What a worker thread keeps of a dispatcher: it counts a piece of work and hands its
// completion to the main thread. Every call is safe from any thread and does nothing once
// the dispatcher is gone (finishWork then drops the completion, on the calling thread).
class DispatchSink {
 public:
  void beginWork();
  bool finishWork(std::function<void()> completion);
  void abandonWork();

 private:
  friend class Dispatcher;
  mutable std::mutex mutex_;  // held while forwarding, so the dispatcher cannot die mid-call
  Dispatcher* target_ = nullptr;
};

}  // namespace platform
