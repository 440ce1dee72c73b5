#pragma once
// Draws a frame's draw list with an SDL renderer (a window's or a software one): the
// letterbox bars, the canvas background, then every mesh and text run in order, mapped
// from canvas layout units to pixels through the screen's letterbox.
//
// Two ways to get there, chosen by the renderer. A GPU renderer draws from sprite atlases
// and joins consecutive meshes and texts that share a texture and clip into one
// SDL_RenderGeometry call, so a frame is a handful of calls. The software renderer draws
// from one texture per sprite and copies upright quads as rectangles, which it does far
// faster than triangles.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/sprite_atlas.h"
#include "platform/math.h"
#include "platform/screen.h"
#include "platform/sprite.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;

namespace platform {

class FontCache;
class GeometryBatch;
class SpriteTextures;

class SdlRenderer {
 public:
  enum class Path {
    Automatic,  // batched on a GPU renderer, per sprite on the software one
    Batched,
    PerSprite,
  };
  struct Options {
    Path path = Path::Automatic;
    SpriteAtlas::Options atlas{};
  };

  // Does not take ownership; the SDL renderer must outlive this object.
  explicit SdlRenderer(SDL_Renderer* renderer) : SdlRenderer(renderer, Options{}) {}
  SdlRenderer(SDL_Renderer* renderer, Options options);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws one frame into the renderer's target (the caller presents it). Nothing is drawn
  // outside the canvas: the bars stay the letterbox colour.
  void render(const DrawList& list, const ScreenMetrics& screen, Color background, Color letterbox);

  // Makes ready, until `budgetSeconds` have gone, what the list draws and this renderer does
  // not hold yet: strings rendered into textures, sprites packed into the atlas or given
  // their textures. True when everything is ready, so that render() of the same list
  // uploads nothing. A window starting up spreads its first screen over several frames so.
  bool prepare(const DrawList& list, const ScreenMetrics& screen, double budgetSeconds);

  // Draws each texture the list uses once, as an invisible speck in the corner, until
  // `budgetSeconds` have gone: a GL driver builds its shaders for those textures then, not
  // in the frame that shows the list. True once every texture of the list has been drawn
  // so (in this call or an earlier one). Call after prepare() returned true for the list.
  bool warmUp(const DrawList& list, const ScreenMetrics& screen, double budgetSeconds);

  // Size of a text run's rendered text in layout units at this screen's scale.
  Vec2 measureText(const TextRun& run, const ScreenMetrics& screen);

  SDL_Renderer* sdl() const { return renderer_; }
  FontCache& fonts() { return *fonts_; }
  bool batched() const { return atlas_ != nullptr; }
  // The sprite atlas of the batched path; null on the per-sprite path.
  const SpriteAtlas* atlas() const { return atlas_.get(); }
  // Calls that drew meshes or text in the last frame (the background not counted).
  int drawCallsLastFrame() const { return drawCalls_; }

 private:
  void drawMesh(const DrawCommand& cmd, const ScreenMetrics& screen, const SDL_Rect& clip);
  void drawMeshPerSprite(const DrawCommand& cmd);
  void drawText(const TextRun& run, const ScreenMetrics& screen, const SDL_Rect& clip);
  void reportError(const char* what);

  SDL_Renderer* renderer_;
  // SDL's software renderer turns axis-aligned quads into integer rectangles by truncating
  // position and size apart, which opens one-pixel seams between neighbours (the slices of
  // a panel); vertices on whole pixels keep shared edges shared.
  bool snapToPixels_ = false;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<SpriteAtlas> atlas_;       // the batched path
  std::unique_ptr<GeometryBatch> batch_;
  std::unique_ptr<SpriteTextures> sprites_;  // the per-sprite path
  std::vector<SDL_Vertex> vertices_;         // scratch, kept to save allocations
  int drawCalls_ = 0;
  uint64_t frame_ = 0;
  std::string lastError_;
  std::vector<SDL_Texture*> warmed_;  // textures warmUp() has drawn
};

}  // namespace platform
