#pragma once
// Collects triangles for SDL_RenderGeometry and draws them in as few calls as the order
// allows: triangles join the pending call while they share its texture and clip
// rectangle; anything else draws what is pending first, so the picture keeps the order of
// the draw list. Every mesh and text of the platform blends the same way (straight alpha),
// so the blend mode never splits a call.

#include <span>
#include <vector>

#include <SDL_rect.h>
#include <SDL_render.h>

namespace platform {

class GeometryBatch {
 public:
  explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

  // `indices` count from the first of `vertices`; empty means one triangle per three vertices.
  void add(SDL_Texture* texture, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
           std::span<const int> indices);
  // Draws what is pending.
  void flush();

  // Starts counting calls and failures afresh.
  void beginFrame() { calls_ = 0, failed_ = false; }
  // SDL_RenderGeometry calls made since beginFrame, and whether SDL refused any.
  int calls() const { return calls_; }
  bool failed() const { return failed_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect clip_{0, 0, 0, 0};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int calls_ = 0;
  bool failed_ = false;
};

}  // namespace platform
