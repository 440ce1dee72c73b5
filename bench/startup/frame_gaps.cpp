// Preloaded into a program (LD_PRELOAD) by run.sh: times the gaps between its presented
// frames over the first two seconds after the first one, and writes the longest gap and the
// number of frames to the file named by BLOCKPUZZLE_FRAME_GAPS_OUT:
//   longest_frame_ms=<ms> frames=<n>
// A start-up that hands work to later frames shows here as one long frame.

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kWindowMs = 2000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(double longestMs, int frames) {
  const char* path = std::getenv("BLOCKPUZZLE_FRAME_GAPS_OUT");
  if (!path) return;
  if (std::FILE* out = std::fopen(path, "w")) {
    std::fprintf(out, "longest_frame_ms=%.1f frames=%d\n", longestMs, frames);
    std::fclose(out);
  }
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static Clock::time_point first, last;
  static int frames = 0;
  static double longestMs = 0;
  static bool reported = false;
  real(renderer);
  const Clock::time_point now = Clock::now();
  if (frames == 0) first = now;
  else if (!reported) longestMs = std::max(longestMs, Ms(now - last));
  last = now;
  ++frames;
  if (!reported && Ms(now - first) >= kWindowMs) {
    reported = true;
    Report(longestMs, frames);
  }
}
