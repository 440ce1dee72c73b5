#pragma once
// The random stream of one game: the deal, its shuffles and the bombs draw from it and
// from nothing else, so that a seed (or a saved position) gives the same pieces again on
// any machine. SplitMix64 with an unbiased bounded draw: the whole position is one number.

#include <cstdint>

namespace board::model {

class RandomStream {
 public:
  explicit RandomStream(uint64_t seed = 0) : state_(seed) {}

  // The stream's position; a stream made from it continues with the same draws.
  uint64_t position() const { return state_; }
  static RandomStream AtPosition(uint64_t position) { return RandomStream(position); }

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // An integer in [low, highExclusive); `low` when the range is empty.
  int range(int low, int highExclusive) {
    if (highExclusive <= low) return low;
    const uint64_t span = uint64_t(int64_t(highExclusive) - int64_t(low));
    // Rejection keeps every value equally likely whatever the span.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x = next();
    while (x >= limit) x = next();
    return int(int64_t(low) + int64_t(x % span));
  }

 private:
  uint64_t state_;
};

}  // namespace board::model
