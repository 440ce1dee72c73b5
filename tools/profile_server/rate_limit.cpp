/*
 * Decides per address whether a request may pass, topping up its bucket by the time elapsed since
 * its last use; one mutex guards all buckets.
 */
#include "profile_server/rate_limit.h"

#include <algorithm>
#include <iterator>

namespace profile_server {

bool RateLimiter::allow(const std::string& address) {
  if (perSecond_ <= 0) return true;
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  auto refill = [&](Bucket& b) {
    double elapsed = std::chrono::duration<double>(now - b.at).count();
    b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
    b.at = now;
  };
  // Now and then the buckets that have filled up again are dropped.
  if (now - lastSweep_ > std::chrono::seconds(10)) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      // Refilling first matters, since `tokens` is stale until then. A dropped full bucket loses
      // nothing: a new one also starts at `burst_`.
      refill(it->second);
      it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
    lastSweep_ = now;
  }
  auto [it, added] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& b = it->second;
  refill(b);
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

}  // namespace profile_server
