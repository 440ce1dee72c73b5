/*
 * Chains a surface, an SDL software renderer that draws into it and the SdlRenderer that paints a
 * draw list. Each is built on the one before, so construction stops at the first failure and
 * painter_ is set only when all three exist. render() leaves the finished pixels in the surface,
 * from which readPixels() and savePng() copy.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "platform/image_codec.h"

namespace platform {

// A size below 1 becomes 1, so 0 x -5 gives a 1 x 1 target.
OffscreenTarget::OffscreenTarget(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  // ARGB8888 is the format SDL's software blitters are fastest on.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    log::error("cannot make a {}x{} offscreen surface: {}", width_, height_, SDL_GetError());
    return;
  }
  sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdlRenderer_) {
    log::error("cannot make a software renderer: {}", SDL_GetError());
    return;
  }
  painter_ = std::make_unique<SdlRenderer>(sdlRenderer_);
}

OffscreenTarget::~OffscreenTarget() {
  painter_.reset();  // its textures belong to the SDL renderer
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::render(const DrawList& list, const ScreenMetrics& screen, Color background, Color letterbox) {
  if (!painter_) return;
  painter_->render(list, screen, background, letterbox);
  // The software renderer queues its commands; this runs them into the surface.
  SDL_RenderFlush(sdlRenderer_);
}

Bitmap OffscreenTarget::readPixels() const {
  if (!surface_) return {};
  Bitmap bitmap(width_, height_);
  SDL_LockSurface(surface_);
  // Source rows are pitch bytes apart, which may include padding; the bitmap's rows are packed at
  // width times 4.
  SDL_ConvertPixels(width_, height_, surface_->format->format, surface_->pixels, surface_->pitch,
                    SDL_PIXELFORMAT_RGBA32, bitmap.rgba.data(), width_ * 4);
  SDL_UnlockSurface(surface_);
  return bitmap;
}

bool OffscreenTarget::savePng(const std::string& path) const {
  if (!surface_) {
    log::error("cannot write {}: there is no offscreen surface", path);
    return false;
  }
  return EncodePng(readPixels(), path);
}

}  // namespace platform
