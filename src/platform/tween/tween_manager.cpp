/*
 * Keeps tweens in two lists and steps them in the order they were made. New entries wait in
 * pending_ until admitPending() moves them to active_, which advance() walks once per call. Ending
 * a tween only marks it, and the entry leaves its list during a later sweep. Entries that have a
 * parent are passed over throughout, because their sequence steps them. The control functions
 * share one walk over both lists, so a tween can be killed or paused before its first step.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>

#include "platform/runtime.h"
#include "platform/tween/tween_entry.h"

namespace platform {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

uint64_t TweenManager::currentFrame() const {
  Runtime* runtime = Runtime::currentOrNull();
  return runtime ? runtime->clock().frameCount : 0;
}

Tween TweenManager::add(std::shared_ptr<detail::TweenEntry> entry) {
  entry->createdFrame = currentFrame();
  entry->createdAdvance = advances_;
  Tween handle(entry);
  pending_.push_back(std::move(entry));
  return handle;
}

void TweenManager::admitPending(uint64_t frame) {
  // A tween waits for the frame after the one it was made in. When advance() is driven
  // by hand without frames, one advance has to pass instead.
  size_t kept = 0;
  for (size_t i = 0; i < pending_.size(); ++i) {
    auto& e = pending_[i];
    if (e->ended() || e->parent) continue;
    // A tween made in frame 7 at count 3 stays pending for an advance in that frame with the count
    // still 3, and is admitted in frame 8. Without a runtime both frames are 0, so only the count,
    // 3 against 4, lets it in.
    if (e->createdFrame < frame || e->createdAdvance < advances_) {
      active_.push_back(std::move(e));
    } else {
      // kept never passes i, so waiting entries slide down in their order and the resize cuts off
      // the admitted, ended and adopted ones.
      if (kept != i) pending_[kept] = std::move(e);
      ++kept;
    }
  }
  pending_.resize(kept);
}

void TweenManager::advance(float dt, float unscaledDt) {
  admitPending(currentFrame());
  // Callbacks may add tweens (to pending_) and mark others ended, never reorder active_.
  for (size_t i = 0, n = active_.size(); i < n; ++i) {
    detail::TweenEntry* e = active_[i].get();
    if (e->ended() || e->paused || e->parent) continue;
    e->step(e->unscaled ? unscaledDt : dt);
  }
  // Counted after the steps, so a tween made by a callback in this pass carries this pass's count
  // and qualifies in the next one.
  ++advances_;
  std::erase_if(active_, [](const auto& e) { return e->ended() || e->parent; });
}

size_t TweenManager::activeCount() const {
  // A tween whose target is gone may not be marked ended yet, so the target is checked too.
  auto live = [](const auto& e) { return !e->ended() && !e->parent && e->targetAlive(); };
  return static_cast<size_t>(std::count_if(active_.begin(), active_.end(), live) +
                             std::count_if(pending_.begin(), pending_.end(), live));
}

void TweenManager::killAll() {
  for (auto& e : active_) e->end();
  for (auto& e : pending_) e->end();
}

template <class Fn>
int TweenManager::forEachTopLevel(Fn&& fn) {
  // Only tweens that exist now: ones made by callbacks during the walk are left alone.
  size_t activeCount = active_.size(), pendingCount = pending_.size();
  int reached = 0;
  for (size_t i = 0; i < activeCount + pendingCount; ++i) {
    // Copies the pointer because fn may run callbacks that add tweens, and growing pending_ would
    // invalidate a reference into it. With 3 active entries, i = 5 is pending_[2].
    std::shared_ptr<detail::TweenEntry> e = i < activeCount ? active_[i] : pending_[i - activeCount];
    if (e->ended() || e->parent) continue;
    if (fn(*e)) ++reached;
  }
  return reached;
}

int TweenManager::killTweensOf(const Object& target, bool complete) {
  return forEachTopLevel([&](detail::TweenEntry& e) {
    if (e.targets(&target)) {
      if (complete) e.complete();  // ends it (or, asked from its own callback, right after)
      else e.kill();
      return true;
    }
    // A sequence counts once however many of its tweens are killed, and `complete` has no effect
    // on them.
    return e.killInside(&target);
  });
}

int TweenManager::pauseTweensOf(const Object& target) {
  return forEachTopLevel([&](detail::TweenEntry& e) {
    if (!e.targets(&target)) return false;
    e.paused = true;
    return true;
  });
}

int TweenManager::playTweensOf(const Object& target) {
  return forEachTopLevel([&](detail::TweenEntry& e) {
    if (!e.targets(&target)) return false;
    e.paused = false;
    return true;
  });
}

bool TweenManager::isTweening(const Object& target) const {
  auto involves = [&](const auto& e) {
    return !e->ended() && !e->parent && (e->targets(&target) || e->tweensInside(&target));
  };
  return std::any_of(active_.begin(), active_.end(), involves) ||
         std::any_of(pending_.begin(), pending_.end(), involves);
}

int TweenManager::killById(std::string_view id, bool complete) {
  return forEachTopLevel([&](detail::TweenEntry& e) {
    if (e.id != id) return false;
    if (complete) e.complete();
    else e.kill();
    return true;
  });
}

}  // namespace platform
