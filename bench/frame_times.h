#pragma once
// Per-frame times of a benchmark: each measured frame is one iteration (manual time), and
// the median, 99th percentile and slowest frame go out as counters in microseconds, since
// one slow frame in a hundred is what a player sees as a hitch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_support {

class FrameTimes {
 public:
  // Times one frame and reports it as the iteration's time.
  template <class Fn>
  void measure(benchmark::State& state, Fn&& frame) {
    auto start = std::chrono::steady_clock::now();
    frame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    micros_.push_back(seconds * 1e6);
  }

  void report(benchmark::State& state) {
    if (micros_.empty()) return;
    std::sort(micros_.begin(), micros_.end());
    auto at = [&](double q) { return micros_[std::min(micros_.size() - 1, size_t(q * double(micros_.size())))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros_.back();
  }

 private:
  std::vector<double> micros_;
};

}  // namespace bench_support
