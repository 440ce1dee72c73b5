#pragma once
// A hook slot: a callable that an earlier part of the game offers and a later part fills.
// Filling it through connect() hands back a connection; when the connection goes (its
// owner's member destroyed, or reset), the slot is cleared, unless someone has filled it
// again since. So a lambda that captures `this` cannot outlive its object by a forgotten
// line in a hand-kept clear list.
//
//   struct Hooks { HookSlot<void()> showBanner; };
//   connections_.push_back(Hooks::instance.showBanner.connect([this] { ... }));
//   if (hooks.showBanner) hooks.showBanner();
//
// Plain assignment (`slot = fn`, `slot = nullptr`) still works, for tests and for slots
// that capture nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
// What a connection undoes when it goes: the filling of a slot, or an entry of a hook list
// (platform/hook_list.h). `id` names the connection.
struct Connectable {
  virtual ~Connectable() = default;
  virtual void disconnect(uint64_t id) = 0;
  virtual bool holds(uint64_t id) const = 0;
};
}  // namespace detail

// Clears the slot it filled (or leaves the list it joined) when it is destroyed or reset.
// Move-only.
class HookConnection {
 public:
  HookConnection() = default;
  HookConnection(std::weak_ptr<detail::Connectable> core, uint64_t id) : core_(std::move(core)), id_(id) {}
  HookConnection(HookConnection&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
  HookConnection& operator=(HookConnection&& o) noexcept {
    if (this != &o) {
      reset();
      core_ = std::move(o.core_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  HookConnection(const HookConnection&) = delete;
  HookConnection& operator=(const HookConnection&) = delete;
  ~HookConnection() { reset(); }

  // Clears the slot if it still holds what this connection put there (leaves the list).
  void reset() {
    if (auto core = core_.lock(); core && id_ != 0) core->disconnect(id_);
    core_.reset();
    id_ = 0;
  }
  // True while the slot holds what this connection put there (while it is in the list).
  bool connected() const {
    auto core = core_.lock();
    return core && id_ != 0 && core->holds(id_);
  }

 private:
  std::weak_ptr<detail::Connectable> core_;
  uint64_t id_ = 0;
};

template <class Signature>
class HookSlot;

template <class R, class... Args>
class HookSlot<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  HookSlot() = default;
  // A slot reads as its function: `PanelHook{exists, active, close}` and `slot = lambda`.
  template <class F>
    requires(std::is_constructible_v<Function, F> && !std::is_same_v<std::decay_t<F>, HookSlot> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  HookSlot(F&& fn) {  // NOLINT(google-explicit-constructor)
    core_->fn = Function(std::forward<F>(fn));
  }
  HookSlot(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // A moved-from slot is an empty one: `hooks = {}` leaves every slot usable.
  HookSlot(HookSlot&& o) noexcept : core_(std::exchange(o.core_, std::make_shared<Core>())) {}
  HookSlot& operator=(HookSlot&& o) noexcept {
    if (this != &o) core_ = std::exchange(o.core_, std::make_shared<Core>());
    return *this;
  }
  HookSlot(const HookSlot&) = delete;
  HookSlot& operator=(const HookSlot&) = delete;

  // Fills the slot; the slot stays filled as long as the returned connection lives.
  [[nodiscard]] HookConnection connect(Function fn) {
    core_->fn = std::move(fn);
    core_->filledBy = core_->nextId++;
    return HookConnection(core_, core_->filledBy);
  }

  // Fills or clears the slot with no connection (a previous connection no longer owns it).
  template <class F>
    requires(std::is_constructible_v<Function, F> && !std::is_same_v<std::decay_t<F>, HookSlot> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  HookSlot& operator=(F&& fn) {
    core_->fn = Function(std::forward<F>(fn));
    core_->filledBy = 0;
    return *this;
  }
  HookSlot& operator=(std::nullptr_t) {
    core_->fn = nullptr;
    core_->filledBy = 0;
    return *this;
  }

  explicit operator bool() const { return static_cast<bool>(core_->fn); }
  R operator()(Args... args) const { return core_->fn(std::forward<Args>(args)...); }

 private:
  struct Core : detail::Connectable {
    Function fn;
    uint64_t filledBy = 0;  // the connection that filled the slot last; 0 for none
    uint64_t nextId = 1;
    void disconnect(uint64_t id) override {
      if (filledBy != id) return;
      fn = nullptr;
      filledBy = 0;
    }
    bool holds(uint64_t id) const override { return filledBy == id; }
  };
  // Shared with the connections (weakly), so that a slot that is replaced or gone is
  // simply not cleared by them.
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace platform
