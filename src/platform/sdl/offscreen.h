#pragma once
// A frame drawn into memory: an RGBA surface with SDL's software renderer. Needs no
// display, no X server and no video subsystem, so tests and the headless runner can
// take real screenshots.

#include <memory>
#include <string>

#include "platform/draw_list.h"
#include "platform/screen.h"
#include "platform/sdl/renderer.h"
#include "platform/sprite.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform {

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  // False when SDL could not make the surface or the renderer (logged); drawing and
  // reading then do nothing.
  bool valid() const { return painter_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws a frame; `screen` should have this target's size.
  void render(const DrawList& list, const ScreenMetrics& screen, Color background, Color letterbox);

  // The last frame, straight-alpha RGBA8, rows top to bottom.
  Bitmap readPixels() const;
  bool savePng(const std::string& path) const;

  SdlRenderer& renderer() { return *painter_; }

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> painter_;
};

}  // namespace platform
