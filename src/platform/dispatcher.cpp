#include "platform/dispatcher.h"

#include <cassert>

#include "platform/log.h"

namespace platform {

void Dispatcher::post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

void Dispatcher::drain() {
  assert(onMainThread() && "the dispatcher is drained by the frame loop only");
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      log::error("main-thread action failed: {}", e.what());
    }
  }
}

size_t Dispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace platform
