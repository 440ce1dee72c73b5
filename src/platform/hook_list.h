#pragma once
// A hook list: an event that many parts react to. Each part joins through connect() and
// holds the HookConnection it gets; when the connection goes, the part leaves the list.
// Calling the list calls every part in the order they joined. One that joins during a
// call is first called at the next; one that leaves during a call is not called after it
// has left (also when it leaves from its own call).
//
//   HookList<> saved;
//   connections_.push_back(saved.connect([this] { refresh(); }));
//   saved();

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/hook_slot.h"

namespace platform {

template <class... Args>
class HookList {
 public:
  using Function = std::function<void(Args...)>;

  HookList() = default;
  HookList(const HookList&) = delete;
  HookList& operator=(const HookList&) = delete;

  [[nodiscard]] HookConnection connect(Function fn) {
    const uint64_t id = core_->nextId++;
    core_->entries.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), true}));
    return HookConnection(core_, id);
  }

  void operator()(Args... args) const {
    // A copy, so that joining and leaving during the calls change nothing here; an entry
    // that left is kept alive until the end of this call, but no longer called.
    const std::vector<std::shared_ptr<Entry>> entries = core_->entries;
    for (const auto& entry : entries)
      if (entry->connected) entry->fn(args...);
  }

  bool empty() const { return core_->entries.empty(); }

 private:
  struct Entry {
    uint64_t id;
    Function fn;
    bool connected;
  };
  struct Core : detail::Connectable {
    std::vector<std::shared_ptr<Entry>> entries;
    uint64_t nextId = 1;
    void disconnect(uint64_t id) override {
      auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
      if (it == entries.end()) return;
      (*it)->connected = false;
      entries.erase(it);
    }
    bool holds(uint64_t id) const override {
      return std::any_of(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
    }
  };
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace platform
