#pragma once
// Coins and prop counts: what the player owns. The store keeps them as plain integers that
// anyone can edit, so they are read into 0 … kMaxAmount (a value outside is logged and read
// as the nearest end) and every change saturates at the ends instead of wrapping round.
// A purchase checks CanAdd first, so that it never takes coins for units it cannot give.

#include <algorithm>
#include <cstdint>

#include "persistence/prefs_access.h"
#include "platform/log.h"

namespace persistence {

// The most coins, and the most units of one prop, a player can own (nine digits).
inline constexpr int kMaxAmount = 999'999'999;

// The stored amount of `k` ("MyCoins", "currentCountReset", "currentCountScissor") within
// 0 … kMaxAmount.
inline int GetAmount(const keys::IntKey& k) {
  const int stored = Get(k);
  const int sane = std::clamp(stored, 0, kMaxAmount);
  if (sane != stored)
    platform::log::warn("prefs: the stored {} {} is outside 0 … {}; it counts as {}", k.name, stored, kMaxAmount,
                        sane);
  return sane;
}

// True when `delta` can be added to the amount without passing either end.
inline bool CanAdd(const keys::IntKey& k, int delta) {
  const int64_t sum = int64_t(GetAmount(k)) + delta;
  return sum >= 0 && sum <= kMaxAmount;
}

// Adds `delta` (may be negative) to the amount, stopping at 0 and kMaxAmount; the new amount.
inline int AddAmount(const keys::IntKey& k, int delta) {
  const int sum = int(std::clamp<int64_t>(int64_t(GetAmount(k)) + delta, 0, kMaxAmount));
  Set(k, sum);
  return sum;
}

}  // namespace persistence
