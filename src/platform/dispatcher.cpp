/*
 * Carries actions from worker threads to the main thread and counts the work still under way.
 * Posting appends under the lock and then calls the wake hook; the frame loop takes the whole
 * queue and runs it. Workers go through the sink, which takes its own mutex before the
 * dispatcher's and forwards only while its target is set.
 */
#include "platform/dispatcher.h"

#include <cassert>

#include "platform/log.h"

namespace platform {

// The thread that constructs the dispatcher becomes the main thread, the one drain accepts.
Dispatcher::Dispatcher() : mainThread_(std::this_thread::get_id()), sink_(std::make_shared<DispatchSink>()) {
  sink_->target_ = this;
}

Dispatcher::~Dispatcher() {
  // Waits for a worker that is forwarding right now; after this the sink drops everything.
  std::lock_guard lock(sink_->mutex_);
  sink_->target_ = nullptr;
}

void Dispatcher::post(std::function<void()> action) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
  }
  wake();
}

void Dispatcher::setWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void Dispatcher::wake() {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the hook runs with the lock released; a hook that posts would otherwise
    // deadlock on mutex_.
    wake = wake_;
  }
  if (wake) wake();
}

void Dispatcher::drain() {
  assert(onMainThread() && "the dispatcher is drained by the frame loop only");
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Taking the batch out lets actions run unlocked, so they may post themselves.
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

void Dispatcher::beginWork() {
  std::lock_guard lock(mutex_);
  ++outstanding_;
}

void Dispatcher::finishWork(std::function<void()> completion) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(completion));
    // The count is unsigned: going below zero would wrap to a huge number and keep waitForWork
    // from ever seeing zero.
    if (outstanding_ > 0) --outstanding_;
  }
  workRetired_.notify_all();
  wake();
}

void Dispatcher::abandonWork() {
  {
    std::lock_guard lock(mutex_);
    if (outstanding_ > 0) --outstanding_;
  }
  workRetired_.notify_all();
}

size_t Dispatcher::outstandingWork() const {
  std::lock_guard lock(mutex_);
  return outstanding_;
}

bool Dispatcher::waitForWork(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return workRetired_.wait_for(lock, limit, [this] { return outstanding_ == 0; });
}

void DispatchSink::beginWork() {
  std::lock_guard lock(mutex_);
  if (target_) target_->beginWork();
}

bool DispatchSink::finishWork(std::function<void()> completion) {
  // Held through the wake hook as well, so the hook must not call back into this sink.
  std::lock_guard lock(mutex_);
  if (!target_) return false;
  target_->finishWork(std::move(completion));
  return true;
}

void DispatchSink::abandonWork() {
  std::lock_guard lock(mutex_);
  if (target_) target_->abandonWork();
}

}  // namespace platform
