#pragma once
// Queue of actions for the main thread. Worker threads (HTTP, the ad client) post;
// the frame loop drains the queue once per frame, in posting order.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class Dispatcher {
 public:
  Dispatcher() : mainThread_(std::this_thread::get_id()) {}
  // Safe from any thread.
  void post(std::function<void()> action);
  // Runs everything queued so far (actions posted while draining run next frame).
  // Main thread only.
  void drain();
  size_t pending() const;
  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::thread::id mainThread_;
};

}  // namespace platform
