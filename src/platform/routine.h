#pragma once
// Waiting routines written as C++20 coroutines:
//
//   Routine Blink(Image* img) {
//     co_await Seconds(0.5f);
//     img->setColor(...);
//     co_await NextFrame();
//   }
//   component.StartRoutine(Blink(img));
//
// A routine belongs to the component that started it; the runtime resumes it and
// destroys its frame when it ends, is stopped, or its owner goes away.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

using RoutineId = uint64_t;

enum class WaitKind { None, Seconds, UnscaledSeconds, NextFrame, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    float waitSeconds = 0;
    std::function<bool()> waitUntil;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  float seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    h.promise().waitKind = kind;
    h.promise().waitSeconds = seconds;
    h.promise().waitUntil = std::move(until);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits the given number of seconds of scaled game time.
inline detail::WaitAwaiter Seconds(float s) { return {WaitKind::Seconds, s, {}}; }
// Waits seconds of real time, ignoring the time scale.
inline detail::WaitAwaiter UnscaledSeconds(float s) { return {WaitKind::UnscaledSeconds, s, {}}; }
// Waits for the next frame.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Waits until the predicate holds (checked once per frame).
inline detail::WaitAwaiter Until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }

}  // namespace platform
