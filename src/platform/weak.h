#pragma once
// Weak handles for objects and components that are owned elsewhere. A handle turns
// null as soon as what it points to is destroyed, so game code can keep references
// to screens and widgets of other screens without dangling.

#include <memory>

namespace platform {

class Tracked {
 public:
  Tracked() : life_(std::make_shared<char>(0)) {}
  Tracked(const Tracked&) : life_(std::make_shared<char>(0)) {}
  Tracked& operator=(const Tracked&) { return *this; }
  std::weak_ptr<char> lifeToken() const { return life_; }

 private:
  std::shared_ptr<char> life_;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p) : ptr_(p) {  // NOLINT: implicit on purpose, like a pointer
    if (p) life_ = p->lifeToken();
  }
  T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; life_.reset(); }

 private:
  std::weak_ptr<char> life_;
  T* ptr_ = nullptr;
};

}  // namespace platform
