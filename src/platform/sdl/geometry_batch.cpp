/*
 * Gathers meshes into one vertex and index list; add() flushes it when the texture or clip
 * changes, and the caller flushes the remainder at the end.
 */
#include "platform/sdl/geometry_batch.h"

namespace platform {

void GeometryBatch::add(SDL_Texture* texture, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices) {
  bool sameClip = clip.x == clip_.x && clip.y == clip_.y && clip.w == clip_.w && clip.h == clip_.h;
  if (!vertices_.empty() && (texture != texture_ || !sameClip)) flush();
  texture_ = texture;
  clip_ = clip;
  // Indices shift by the vertices already pending: with 4 there, a mesh's 0 1 2 becomes 4 5 6.
  int base = int(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  if (indices.empty()) {
    // One or two vertices left over form no triangle and get no index.
    for (int i = 0; i + 2 < int(vertices.size()); i += 3)
      for (int k = 0; k < 3; ++k) indices_.push_back(base + i + k);
  } else {
    for (int i : indices) indices_.push_back(base + i);
  }
}

void GeometryBatch::flush() {
  if (vertices_.empty()) return;
  SDL_RenderSetClipRect(renderer_, &clip_);
  if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                         int(indices_.size())) != 0)
    failed_ = true;
  ++calls_;
  vertices_.clear();
  indices_.clear();
}

}  // namespace platform
