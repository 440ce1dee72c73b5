#pragma once
// One texture per sprite, made the first time the sprite is drawn and kept by its id: what
// the software renderer draws from, since it copies rectangles far faster than it fills
// triangles. A texture is dropped when its bitmap is gone (the sprite was replaced) or
// after kKeepFrames frames unused.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SpriteTextures {
 public:
  static constexpr uint64_t kKeepFrames = 600;

  // `nearest`: sample without filtering (the software renderer's rounded quads want it).
  SpriteTextures(SDL_Renderer* renderer, bool nearest);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The sprite's texture, or null when its bitmap cannot be drawn (logged once).
  SDL_Texture* get(const Sprite& sprite, uint64_t frame);
  // Whether the sprite has its texture for its current bitmap, so that get() has nothing to do.
  bool holds(const Sprite& sprite) const;
  // Whether the sprite's texture (made by get()) is opaque white all over: a quad of it is a
  // rectangle of its vertex colour, which the software renderer fills far faster than it
  // copies a stretched texture (a screen-wide dimming layer took 2 ms a frame).
  bool plainWhite(const Sprite& sprite) const;
  // Drops the textures of sprites gone or unused for too long.
  void evict(uint64_t frame);
  size_t size() const { return textures_.size(); }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;  // null when the bitmap could not be uploaded
    std::weak_ptr<const Bitmap> bitmap;
    bool plainWhite = false;
    uint64_t lastUsed = 0;
  };

  SDL_Renderer* renderer_;
  bool nearest_;
  std::map<uint64_t, Entry> textures_;
};

}  // namespace platform
