#pragma once
// The request-rate limit per client address: a token bucket per address, refilled at a fixed
// rate up to its burst. Buckets that are full again are forgotten, so the table stays small.

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace profile_server {

class RateLimiter {
 public:
  // `perSecond` <= 0 lets everything through.
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}
  // True when a request from `address` may go on now (and counts it).
  bool allow(const std::string& address);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  double perSecond_, burst_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
  std::chrono::steady_clock::time_point lastSweep_ = std::chrono::steady_clock::now();
};

}  // namespace profile_server
