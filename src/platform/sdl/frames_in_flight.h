#pragma once
// Keeps at most one presented frame waiting on a GL renderer. The driver may queue frames
// faster than it draws them; on a CPU rasterizer (Mesa's llvmpipe, what a machine without a
// GPU gets) every queued frame keeps its own binned scene, a few megabytes each, so a
// window that never waits grew by tens of megabytes. Before presenting a frame the window
// waits for the previous one to be drawn (a GL fence, GL_ARB_sync), which still lets the
// game build the next frame while the driver draws the last.
//
// On the software renderer, or where the context has no fences, it does nothing.

#include <cstdint>

struct SDL_Renderer;

namespace platform {

class FramesInFlight {
 public:
  // The renderer's GL context must be current on this thread (SDL's GL renderers keep it so).
  explicit FramesInFlight(SDL_Renderer* renderer);
  ~FramesInFlight();
  FramesInFlight(const FramesInFlight&) = delete;
  FramesInFlight& operator=(const FramesInFlight&) = delete;

  // Before SDL_RenderPresent: waits until the frame presented last has been drawn.
  void waitForPrevious();
  // After SDL_RenderPresent: marks the end of the frame just presented.
  void presented();

 private:
  using Sync = void*;
  Sync (*fenceSync_)(unsigned condition, unsigned flags) = nullptr;
  unsigned (*clientWaitSync_)(Sync sync, unsigned flags, uint64_t timeoutNs) = nullptr;
  void (*deleteSync_)(Sync sync) = nullptr;
  Sync pending_ = nullptr;
};

}  // namespace platform
