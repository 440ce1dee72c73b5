// Preloaded into a program (LD_PRELOAD) by run.sh: times its frames over the first two
// seconds after the first presented one, and writes to the file named by
// BLOCKPUZZLE_FRAME_GAPS_OUT:
//   longest_frame_ms=<ms> longest_gap_ms=<ms> frames=<n>
// A frame is the time from one present to the next less the time the program slept on
// purpose in between (SDL_Delay pacing, SDL_WaitEventTimeout while nothing changes on
// screen): the work of the frame. The gap is the plain time between two presents, which a
// window that stops drawing while nothing moves makes long on purpose. A start-up that hands
// work to later frames shows as one long frame.

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;
union SDL_Event;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kWindowMs = 2000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Only the main thread presents and sleeps in these calls in the programs measured.
Clock::duration sleptSinceLastPresent{};

void Report(double longestFrameMs, double longestGapMs, int frames) {
  const char* path = std::getenv("BLOCKPUZZLE_FRAME_GAPS_OUT");
  if (!path) return;
  if (std::FILE* out = std::fopen(path, "w")) {
    std::fprintf(out, "longest_frame_ms=%.1f longest_gap_ms=%.1f frames=%d\n", longestFrameMs,
                 longestGapMs, frames);
    std::fclose(out);
  }
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_Delay(std::uint32_t ms) {
  static const auto real = Next<void (*)(std::uint32_t)>("SDL_Delay");
  const Clock::time_point start = Clock::now();
  real(ms);
  sleptSinceLastPresent += Clock::now() - start;
}

extern "C" int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  static const auto real = Next<int (*)(SDL_Event*, int)>("SDL_WaitEventTimeout");
  const Clock::time_point start = Clock::now();
  int got = real(event, timeout);
  sleptSinceLastPresent += Clock::now() - start;
  return got;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  static Clock::time_point first, last;
  static int frames = 0;
  static double longestFrameMs = 0, longestGapMs = 0;
  static bool reported = false;
  real(renderer);
  const Clock::time_point now = Clock::now();
  if (frames == 0) {
    first = now;
  } else if (!reported) {
    longestGapMs = std::max(longestGapMs, Ms(now - last));
    double frameMs = Ms(now - last - sleptSinceLastPresent);
    longestFrameMs = std::max(longestFrameMs, frameMs);
    // BLOCKPUZZLE_FRAME_GAPS_EACH=1: every frame on standard error, to find the long one.
    static const bool each = std::getenv("BLOCKPUZZLE_FRAME_GAPS_EACH") != nullptr;
    if (each)
      std::fprintf(stderr, "frame %d at %.1f ms (clock %.6f s): %.1f ms\n", frames, Ms(now - first),
                   std::chrono::duration<double>(now.time_since_epoch()).count(), frameMs);
  }
  last = now;
  sleptSinceLastPresent = {};
  ++frames;
  if (!reported && Ms(now - first) >= kWindowMs) {
    reported = true;
    Report(longestFrameMs, longestGapMs, frames);
  }
}
