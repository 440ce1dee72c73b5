/*
 * Loads three GL fence functions at construction and uses them to pace the frame loop. A single
 * fence is held in pending_: presented() sets it, and the next waitForPrevious() waits on it and
 * deletes it. A null fenceSync_ switches the mechanism off, and both calls then return at once.
 */
#include "platform/sdl/frames_in_flight.h"

#include <SDL.h>

#include <cstring>

#include "platform/log.h"

namespace platform {
namespace {

// From the GL 3.2 / GL_ARB_sync and GLES 3.0 headers.
constexpr unsigned kSyncGpuCommandsComplete = 0x9117;
constexpr unsigned kSyncFlushCommandsBit = 0x1;
constexpr unsigned kWaitFailed = 0x911D;
// A frame that takes longer than this is lost anyway; the window does not hang on it.
constexpr uint64_t kWaitCapNs = 250'000'000;

bool HasFences() {
  if (SDL_GL_ExtensionSupported("GL_ARB_sync")) return true;
  int major = 0, profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  return profile == SDL_GL_CONTEXT_PROFILE_ES && major >= 3;
}

}  // namespace

FramesInFlight::FramesInFlight(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return;
  const bool gl = std::strcmp(info.name, "opengl") == 0 || std::strcmp(info.name, "opengles2") == 0;
  if (!gl || !SDL_GL_GetCurrentContext() || !HasFences()) return;
  fenceSync_ = reinterpret_cast<decltype(fenceSync_)>(SDL_GL_GetProcAddress("glFenceSync"));
  clientWaitSync_ = reinterpret_cast<decltype(clientWaitSync_)>(SDL_GL_GetProcAddress("glClientWaitSync"));
  deleteSync_ = reinterpret_cast<decltype(deleteSync_)>(SDL_GL_GetProcAddress("glDeleteSync"));
  if (!fenceSync_ || !clientWaitSync_ || !deleteSync_) {
    // Clearing this one pointer is enough: without it no fence is made, so the other two are not
    // called.
    fenceSync_ = nullptr;
    return;
  }
  log::info("renderer: one frame in flight (GL fences)");
}

FramesInFlight::~FramesInFlight() {
  if (pending_) deleteSync_(pending_);
}

void FramesInFlight::waitForPrevious() {
  if (!pending_) return;
  // A timeout is not a failure: after 250 ms the fence is dropped and the next one is still made.
  if (clientWaitSync_(pending_, kSyncFlushCommandsBit, kWaitCapNs) == kWaitFailed) {
    log::warn("renderer: waiting for the last frame failed; frames are no longer held back");
    deleteSync_(pending_);
    pending_ = nullptr;
    fenceSync_ = nullptr;
    return;
  }
  deleteSync_(pending_);
  pending_ = nullptr;
}

void FramesInFlight::presented() {
  // waitForPrevious() must come first, as this overwrites pending_ without deleting it.
  if (fenceSync_) pending_ = fenceSync_(kSyncGpuCommandsComplete, 0);
}

}  // namespace platform
