/*
 * Draws a list of meshes and text runs through an SDL renderer, fitted to the screen by one scale
 * and offset. render() clears the target, turns each command into pixel vertices under its clip,
 * then ages the caches. Meshes take one of two paths fixed at construction, atlas_ with batch_ or
 * sprites_ alone, and the methods test those pointers to tell which. Text comes from fonts_ on
 * both. measureText(), warmUp() and prepare() fill the same caches outside of drawing, and frame_
 * moves on at the end of render().
 */
#include "platform/sdl/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/geometry_batch.h"
#include "platform/sdl/sprite_textures.h"

namespace platform {
namespace {

// Clamped first, so 1.2 gives 255 rather than wrapping; 0.5 gives 127.5, rounded to 128.
Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

SDL_FPoint ToPixels(Vec2 canvas, float scale, Vec2 offset) {
  return {canvas.x * scale + offset.x, canvas.y * scale + offset.y};
}

// The canvas on screen in whole pixels; everything is clipped to it.
SDL_Rect CanvasPixels(const ScreenMetrics& screen) {
  float s = screen.scale();
  Vec2 off = screen.offset();
  // Both edges are rounded and the size is taken between them: an offset of 10.4 and a width of
  // 99.3 give 10 to 110, so 100 wide, where rounding the width alone would give 99.
  int x0 = int(std::lround(off.x)), y0 = int(std::lround(off.y));
  int x1 = int(std::lround(off.x + ScreenMetrics::kCanvasWidth * s));
  int y1 = int(std::lround(off.y + ScreenMetrics::kCanvasHeight * s));
  return {x0, y0, x1 - x0, y1 - y0};
}

// The pixels a command may touch: the canvas, narrowed by the command's own clip.
SDL_Rect ClipPixels(const DrawClip& clip, const ScreenMetrics& screen) {
  SDL_Rect canvas = CanvasPixels(screen);
  if (!clip.enabled) return canvas;
  float s = screen.scale();
  Vec2 off = screen.offset();
  int x0 = int(std::lround(clip.min.x * s + off.x)), y0 = int(std::lround(clip.min.y * s + off.y));
  int x1 = int(std::lround(clip.max.x * s + off.x)), y1 = int(std::lround(clip.max.y * s + off.y));
  // A clip whose max lies before its min becomes empty instead of negative. The result may have no
  // area, which render() and prepare() test for before using it.
  SDL_Rect own{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}, both{0, 0, 0, 0};
  SDL_IntersectRect(&canvas, &own, &both);
  return both;
}

// A budget of 0 or less gives a deadline that has already passed.
std::chrono::steady_clock::time_point StartBudget(double seconds) {
  using Clock = std::chrono::steady_clock;
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The pixel size and wrap width a text run is rendered at on this screen.
struct TextPixels {
  int size = 0, wrapWidth = 0;
};

// These values are part of the font cache's key, so measuring, preparing and drawing all come
// through here to share one texture. Font size 20 at scale 1.5 gives 30 pixels. A wrapping box
// stays at least 1 pixel wide, because 0 would turn wrapping off.
TextPixels TextPixelsOf(const TextRun& run, const ScreenMetrics& screen) {
  float s = screen.scale();
  return {int(std::lround(run.fontSize * s)), run.wrap && run.width > 0 ? std::max(1, int(std::lround(run.width * s))) : 0};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Options options)
    : renderer_(renderer), fonts_(std::make_unique<FontCache>(renderer)) {
  SDL_RendererInfo info;
  // A renderer SDL cannot describe counts as hardware, so Automatic batches on it.
  bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  snapToPixels_ = software;
  bool batched = options.path == Path::Automatic ? !software : options.path == Path::Batched;
  if (batched) {
    options.atlas.nearest = options.atlas.nearest || snapToPixels_;
    atlas_ = std::make_unique<SpriteAtlas>(renderer_, options.atlas);
    batch_ = std::make_unique<GeometryBatch>(renderer_);
  } else {
    sprites_ = std::make_unique<SpriteTextures>(renderer_, snapToPixels_);
  }
}

SdlRenderer::~SdlRenderer() {
  // The SDL renderer is borrowed and must still exist here, since the font cache destroys its
  // textures now.
  fonts_.reset();
  atlas_.reset();
  sprites_.reset();
}

void SdlRenderer::reportError(const char* what) {
  // The same failure tends to repeat every frame; say it once until something changes.
  std::string message = std::string(what) + ": " + SDL_GetError();
  // Only the last message is remembered: failures A, A, B, A log three lines.
  if (message == lastError_) return;
  lastError_ = message;
  log::error("{}", message);
}

namespace {

// An upright, unflipped quad with one colour, as most sprites of a screen are.
bool IsUprightQuad(const SDL_Vertex* v) {
  auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
  auto col = [](const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  // These tests also fix the corner order as top left, top right, bottom right, bottom left, which
  // the rectangle copy relies on. The strict comparisons turn away quads without area and mirrored
  // ones, as the copy has no flip.
  return same(v[0].position.y, v[1].position.y) && same(v[1].position.x, v[2].position.x) &&
         same(v[2].position.y, v[3].position.y) && same(v[3].position.x, v[0].position.x) &&
         v[1].position.x > v[0].position.x && v[3].position.y > v[0].position.y &&
         same(v[0].tex_coord.y, v[1].tex_coord.y) && same(v[1].tex_coord.x, v[2].tex_coord.x) &&
         same(v[2].tex_coord.y, v[3].tex_coord.y) && same(v[3].tex_coord.x, v[0].tex_coord.x) &&
         v[1].tex_coord.x > v[0].tex_coord.x && v[3].tex_coord.y > v[0].tex_coord.y && col(v[0].color, v[1].color) &&
         col(v[0].color, v[2].color) && col(v[0].color, v[3].color);
}

}  // namespace

// Converts the mesh into vertices_, a buffer reused between meshes, and hands it to the batch or
// to drawMeshPerSprite(). With an atlas even an untextured mesh needs a placement, and a mesh that
// gets none is skipped.
void SdlRenderer::drawMesh(const DrawCommand& cmd, const ScreenMetrics& screen, const SDL_Rect& clip) {
  if (cmd.vertices.empty()) return;
  const SpriteAtlas::Placement* place = nullptr;
  if (atlas_) {
    place = cmd.sprite ? atlas_->place(*cmd.sprite, frame_) : atlas_->solid(frame_);
    if (!place) return;
  }
  float s = screen.scale();
  Vec2 off = screen.offset();
  vertices_.clear();
  for (const DrawVertex& v : cmd.vertices) {
    SDL_FPoint p = ToPixels(v.position, s, off);
    if (snapToPixels_) p = {std::round(p.x), std::round(p.y)};
    Vec2 uv = place ? place->map(v.uv) : v.uv;
    vertices_.push_back({p, ToSdl(v.color), {uv.x, uv.y}});
  }
  if (atlas_) {
    // The batch copies the vertices, so the buffer is free for the next mesh.
    batch_->add(place->texture, clip, vertices_, cmd.indices);
    return;
  }
  SDL_RenderSetClipRect(renderer_, &clip);
  drawMeshPerSprite(cmd);
}

void SdlRenderer::drawMeshPerSprite(const DrawCommand& cmd) {
  SDL_Texture* texture = nullptr;
  if (cmd.sprite) {
    texture = sprites_->get(*cmd.sprite, frame_);
    if (!texture) return;
  }
  std::vector<SDL_Vertex>& vertices = vertices_;
  const int* indices = cmd.indices.empty() ? nullptr : cmd.indices.data();
  // Meshes made of quads: upright quads are copied as rectangles (much cheaper than
  // triangles, above all for the software renderer); anything rotated goes as geometry.
  bool quads = indices && cmd.indices.size() == vertices.size() / 4 * 6 && vertices.size() % 4 == 0;
  // Each group must use the pattern 0 1 2 0 2 3 on its own four vertices: for the second quad that
  // is 4 5 6 4 6 7. One mismatch sends the whole mesh as triangles.
  for (size_t q = 0; quads && q < vertices.size() / 4; ++q) {
    const int* i = indices + q * 6;
    int b = int(q * 4);
    quads = i[0] == b && i[1] == b + 1 && i[2] == b + 2 && i[3] == b && i[4] == b + 2 && i[5] == b + 3;
  }
  if (!quads) {
    ++drawCalls_;
    if (SDL_RenderGeometry(renderer_, texture, vertices.data(), int(vertices.size()), indices,
                           int(cmd.indices.size())) != 0)
      reportError("cannot draw a mesh");
    return;
  }
  int texW = 0, texH = 0;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  const bool plainWhite = texture && sprites_->plainWhite(*cmd.sprite);
  std::vector<SDL_Vertex> pending;
  // Draws the rotated quads gathered so far. It runs before each upright quad and once at the end,
  // so overlapping quads of one mesh keep their order.
  auto flush = [&] {
    if (pending.empty()) return;
    std::vector<int> idx;
    for (int k = 0; k < int(pending.size()); k += 4)
      for (int d : {0, 1, 2, 0, 2, 3}) idx.push_back(k + d);
    ++drawCalls_;
    if (SDL_RenderGeometry(renderer_, texture, pending.data(), int(pending.size()), idx.data(), int(idx.size())) != 0)
      reportError("cannot draw a mesh");
    pending.clear();
  };
  for (size_t q = 0; q < vertices.size() / 4; ++q) {
    const SDL_Vertex* v = &vertices[q * 4];
    if (!IsUprightQuad(v)) {
      pending.insert(pending.end(), v, v + 4);
      continue;
    }
    flush();
    ++drawCalls_;
    SDL_FRect dst{v[0].position.x, v[0].position.y, v[1].position.x - v[0].position.x,
                  v[3].position.y - v[0].position.y};
    const SDL_Color& c = v[0].color;
    // A fill gives the vertex colour alone, which matches a copy only when the texels are opaque
    // white.
    if (!texture || plainWhite) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
      continue;
    }
    // Texture fractions become texels: 0.25 to 0.75 of a 64-wide texture gives x 16 and width 32.
    // At least one texel is taken, as a thin slice could round to an empty source.
    SDL_Rect src{int(std::lround(v[0].tex_coord.x * texW)), int(std::lround(v[0].tex_coord.y * texH)), 0, 0};
    src.w = std::max(1, int(std::lround(v[1].tex_coord.x * texW)) - src.x);
    src.h = std::max(1, int(std::lround(v[3].tex_coord.y * texH)) - src.y);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (SDL_RenderCopyF(renderer_, texture, &src, &dst) != 0) reportError("cannot draw a sprite");
  }
  flush();
  if (texture) {
    // The mods stay on the texture after the copy, so white goes back for its next user.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
}

void SdlRenderer::drawText(const TextRun& run, const ScreenMetrics& screen, const SDL_Rect& clip) {
  const TextPixels px = TextPixelsOf(run, screen);
  const FontCache::TextTexture* text = fonts_->get(run.text, px.size, run.bold, px.wrapWidth, run.hAlign);
  if (!text) return;
  float s = screen.scale();

  // Place the text inside the rectangle in its own (untransformed) layout units...
  float w = text->width / s, h = text->height / s;
  float x = 0, y = 0;
  if (run.hAlign == HAlign::Center) x = (run.width - w) / 2;
  if (run.hAlign == HAlign::Right) x = run.width - w;
  if (run.vAlign == VAlign::Middle) y = (run.height - h) / 2;
  if (run.vAlign == VAlign::Bottom) y = run.height - h;

  // ...then carry it to the canvas along the rectangle's edges, so that the object's
  // rotation and scale apply to the text as well.
  const Vec2* c = run.corners;
  // The canvas step for one layout unit: an unrotated object at twice its size gives alongX (2,
  // 0). A box without width or height has no edge to divide, so the plain axis stands in.
  Vec2 alongX = run.width > 0 ? (c[1] - c[0]) / run.width : Vec2{1, 0};
  Vec2 alongY = run.height > 0 ? (c[3] - c[0]) / run.height : Vec2{0, 1};
  auto place = [&](float u, float v) { return c[0] + alongX * u + alongY * v; };
  Vec2 quad[4] = {place(x, y), place(x + w, y), place(x + w, y + h), place(x, y + h)};

  Vec2 off = screen.offset();
  SDL_FPoint corner[4];
  for (int i = 0; i < 4; ++i) corner[i] = ToPixels(quad[i], s, off);
  // Upright text at its natural size lands on whole pixels so it stays crisp.
  bool upright = std::fabs(alongX.x - 1) < 1e-4f && std::fabs(alongX.y) < 1e-4f && std::fabs(alongY.x) < 1e-4f &&
                 std::fabs(alongY.y - 1) < 1e-4f;
  if (upright) {
    // One shift for all four corners keeps the texture's exact size; rounding each alone could
    // stretch it by a pixel.
    float dx = std::round(corner[0].x) - corner[0].x, dy = std::round(corner[0].y) - corner[0].y;
    for (SDL_FPoint& p : corner) p = {p.x + dx, p.y + dy};
  } else if (snapToPixels_) {
    for (SDL_FPoint& p : corner) p = {std::round(p.x), std::round(p.y)};
  }

  SDL_Color color = ToSdl(run.color);
  SDL_Vertex vertices[4] = {{corner[0], color, {0, 0}}, {corner[1], color, {1, 0}}, {corner[2], color, {1, 1}},
                            {corner[3], color, {0, 1}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  if (batch_) {
    batch_->add(text->texture, clip, vertices, indices);
    return;
  }
  ++drawCalls_;
  SDL_RenderSetClipRect(renderer_, &clip);
  if (SDL_RenderGeometry(renderer_, text->texture, vertices, 4, indices, 6) != 0) reportError("cannot draw text");
}

void SdlRenderer::render(const DrawList& list, const ScreenMetrics& screen, Color background, Color letterbox) {
  // Clearing ignores the clip rectangle: the whole target takes the bar colour first.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color bar = ToSdl(letterbox), back = ToSdl(background);
  // With blending off the canvas fill replaces the bar colour; the alpha of both colours is
  // ignored.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Rect canvas = CanvasPixels(screen);
  // A canvas that fills the target needs no fill of its own: a GL renderer then draws
  // nothing but the scene's textured quads, all with one shader.
  const bool bars = canvas.x > 0 || canvas.y > 0 || canvas.w < screen.width() || canvas.h < screen.height();
  const SDL_Color first = bars ? bar : back;
  SDL_SetRenderDrawColor(renderer_, first.r, first.g, first.b, 255);
  SDL_RenderClear(renderer_);
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
    SDL_RenderFillRect(renderer_, &canvas);
  }

  // Solid meshes blend with the renderer's draw mode; textured ones with their texture's.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  drawCalls_ = 0;
  if (batch_) batch_->beginFrame();
  for (const DrawCommand& cmd : list.commands) {
    SDL_Rect clip = ClipPixels(cmd.clip, screen);
    if (clip.w <= 0 || clip.h <= 0) continue;
    if (cmd.kind == DrawCommand::Kind::Mesh)
      drawMesh(cmd, screen, clip);
    else
      drawText(cmd.text, screen, clip);
  }
  if (batch_) {
    // Must run before the caches age below, as pending triangles still refer to textures that may
    // then be destroyed.
    batch_->flush();
    if (batch_->failed()) reportError("cannot draw a batch of meshes");
    drawCalls_ = batch_->calls();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);

  fonts_->endFrame();
  if (atlas_) atlas_->evict(frame_);
  if (sprites_) sprites_->evict(frame_);
  // Advanced last, so evict() gets the same frame number that the sprites were requested with.
  ++frame_;
}

// Rendering is the measurement: the texture made here is cached and can be reused when the run is
// drawn. The size is in canvas units, and a default Vec2 for text that is empty or cannot be
// rendered.
Vec2 SdlRenderer::measureText(const TextRun& run, const ScreenMetrics& screen) {
  const TextPixels px = TextPixelsOf(run, screen);
  const FontCache::TextTexture* text = fonts_->get(run.text, px.size, run.bold, px.wrapWidth, run.hAlign);
  if (!text) return {};
  float s = screen.scale();
  return {text->width / s, text->height / s};
}

// Makes the textures a list needs, then draws a speck with each one not warmed before. Returns
// false when time runs out with textures left; calling again carries on from there.
bool SdlRenderer::warmUp(const DrawList& list, const ScreenMetrics& screen, double budgetSeconds) {
  const auto until = StartBudget(budgetSeconds);
  std::vector<SDL_Texture*> textures;
  for (const DrawCommand& cmd : list.commands) {
    SDL_Texture* texture = nullptr;
    if (cmd.kind == DrawCommand::Kind::Text) {
      const TextPixels px = TextPixelsOf(cmd.text, screen);
      if (const auto* text = fonts_->get(cmd.text.text, px.size, cmd.text.bold, px.wrapWidth, cmd.text.hAlign))
        texture = text->texture;
    } else if (atlas_) {
      const SpriteAtlas::Placement* place = cmd.sprite ? atlas_->place(*cmd.sprite, frame_) : atlas_->solid(frame_);
      if (place) texture = place->texture;
    } else if (cmd.sprite) {
      texture = sprites_->get(*cmd.sprite, frame_);
    }
    // A null texture counts too and warms untextured drawing; each is listed once.
    if (std::find(textures.begin(), textures.end(), texture) == textures.end() &&
        std::find(warmed_.begin(), warmed_.end(), texture) == warmed_.end())
      textures.push_back(texture);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const SDL_Color clear{255, 255, 255, 0};  // blended, it leaves the pixel as it was
  const SDL_Vertex speck[3] = {{{0, 0}, clear, {0, 0}}, {{1, 0}, clear, {1, 0}}, {{0, 1}, clear, {0, 1}}};
  for (SDL_Texture* texture : textures) {
    // Gathering the textures is not interrupted, but its time counts against the budget.
    if (std::chrono::steady_clock::now() >= until) return false;
    if (SDL_RenderGeometry(renderer_, texture, speck, 3, nullptr, 0) != 0) reportError("cannot draw a warm-up speck");
    SDL_RenderFlush(renderer_);  // the driver builds the shader here, inside the budget's clock
    warmed_.push_back(texture);
  }
  return true;
}

// Fills the caches with what render() would draw, without drawing. Pieces not yet held are made
// while time remains, and false means that some were left for a later call.
bool SdlRenderer::prepare(const DrawList& list, const ScreenMetrics& screen, double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = StartBudget(budgetSeconds);
  bool complete = true;
  for (const DrawCommand& cmd : list.commands) {
    SDL_Rect clip = ClipPixels(cmd.clip, screen);
    if (clip.w <= 0 || clip.h <= 0) continue;  // render() skips it too
    bool ready = true;
    if (cmd.kind == DrawCommand::Kind::Text) {
      const TextPixels px = TextPixelsOf(cmd.text, screen);
      ready = cmd.text.text.empty() || fonts_->holds(cmd.text.text, px.size, cmd.text.bold, px.wrapWidth, cmd.text.hAlign);
      // The clock is read before each piece, so the last one may run past the deadline.
      if (!ready && Clock::now() < until) {
        fonts_->get(cmd.text.text, px.size, cmd.text.bold, px.wrapWidth, cmd.text.hAlign);
        ready = true;
      }
    } else if (!cmd.sprite && atlas_ && !cmd.vertices.empty()) {
      atlas_->solid(frame_);  // a 4 x 4 patch, packed once
    } else if (cmd.sprite && !cmd.vertices.empty()) {
      ready = atlas_ ? atlas_->holds(*cmd.sprite) : sprites_->holds(*cmd.sprite);
      if (!ready && Clock::now() < until) {
        if (atlas_) atlas_->place(*cmd.sprite, frame_);
        else sprites_->get(*cmd.sprite, frame_);
        // Counts as ready even if making it failed, so a broken sprite does not hold the caller
        // back.
        ready = true;
      }
    }
    complete = complete && ready;
  }
  return complete;
}

}  // namespace platform
