#pragma once
// Draws a frame's draw list with an SDL renderer (a window's or a software one): the
// letterbox bars, the canvas background, then every mesh and text run in order, mapped
// from canvas layout units to pixels through the screen's letterbox. Sprite textures
// are made on first use and kept by sprite id.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/draw_list.h"
#include "platform/math.h"
#include "platform/screen.h"
#include "platform/sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class FontCache;

class SdlRenderer {
 public:
  // Frames an unused sprite texture is kept before it is released.
  static constexpr uint64_t kSpriteKeepFrames = 600;

  // Does not take ownership; the SDL renderer must outlive this object.
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws one frame into the renderer's target (the caller presents it). Nothing is drawn
  // outside the canvas: the bars stay the letterbox colour.
  void render(const DrawList& list, const ScreenMetrics& screen, Color background, Color letterbox);

  // Size of a text run's rendered text in layout units at this screen's scale.
  Vec2 measureText(const TextRun& run, const ScreenMetrics& screen);

  SDL_Renderer* sdl() const { return renderer_; }
  FontCache& fonts() { return *fonts_; }
  size_t cachedSpriteCount() const { return sprites_.size(); }

 private:
  struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // null when the bitmap could not be uploaded
    std::weak_ptr<const Bitmap> bitmap;
    uint64_t lastUsed = 0;
  };

  SDL_Texture* spriteTexture(const Sprite& sprite);
  void drawMesh(const DrawCommand& cmd, const ScreenMetrics& screen);
  void drawText(const TextRun& run, const ScreenMetrics& screen);
  void evictSprites();
  void reportError(const char* what);

  SDL_Renderer* renderer_;
  // SDL's software renderer turns axis-aligned quads into integer rectangles by truncating
  // position and size apart, which opens one-pixel seams between neighbours (the slices of
  // a panel); vertices on whole pixels keep shared edges shared.
  bool snapToPixels_ = false;
  std::unique_ptr<FontCache> fonts_;
  std::map<uint64_t, SpriteTexture> sprites_;
  uint64_t frame_ = 0;
  std::string lastError_;
};

}  // namespace platform
