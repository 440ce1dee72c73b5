/*
 * Keeps a map from sprite id to a texture of the sprite's own size. get() returns the stored
 * texture while the bitmap is unchanged and otherwise builds a new one, noting whether it is all
 * white; holds() and plainWhite() only read what get() stored. evict() compares the frame stamps
 * left by get() with the current frame and destroys what is no longer needed.
 */
#include "platform/sdl/sprite_textures.h"

#include <SDL.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/sdl/sprite_texels.h"

namespace platform {

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, bool nearest) : renderer_(renderer), nearest_(nearest) {}

SpriteTextures::~SpriteTextures() {
  for (auto& [id, entry] : textures_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* SpriteTextures::get(const Sprite& sprite, uint64_t frame) {
  auto it = textures_.find(sprite.id);
  if (it != textures_.end() && it->second.bitmap.lock() == sprite.bitmap) {
    it->second.lastUsed = frame;
    return it->second.texture;
  }
  // The entry is overwritten below, so this is the last chance to free the old texture.
  if (it != textures_.end() && it->second.texture) SDL_DestroyTexture(it->second.texture);

  Entry entry;
  entry.bitmap = sprite.bitmap;
  entry.lastUsed = frame;
  const Bitmap* bitmap = sprite.bitmap.get();
  if (!bitmap || bitmap->empty() || bitmap->rgba.size() < size_t(bitmap->width) * bitmap->height * 4) {
    log::error("sprite '{}' has no usable bitmap; it is not drawn", sprite.name);
  } else {
    entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bitmap->width,
                                      bitmap->height);
    if (entry.texture) {
      // Alpha is among the bytes tested, so one translucent texel is enough to make this false.
      entry.plainWhite = std::all_of(bitmap->rgba.begin(), bitmap->rgba.end(), [](uint8_t v) { return v == 255; });
      // No padding is needed, as no other sprite shares the texture.
      std::vector<uint8_t> texels = SpriteTexels(*bitmap, 0);
      SDL_UpdateTexture(entry.texture, nullptr, texels.data(), bitmap->width * 4);
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.texture, nearest_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    } else {
      log::error("cannot make a {}x{} texture for sprite '{}': {}", bitmap->width, bitmap->height, sprite.name,
                 SDL_GetError());
    }
  }
  // Stored even when the texture is null, so the same bitmap is not tried and logged again until
  // the entry is evicted.
  textures_[sprite.id] = entry;
  return entry.texture;
}

bool SpriteTextures::holds(const Sprite& sprite) const {
  auto it = textures_.find(sprite.id);
  return it != textures_.end() && it->second.bitmap.lock() == sprite.bitmap;
}

bool SpriteTextures::plainWhite(const Sprite& sprite) const {
  auto it = textures_.find(sprite.id);
  // False until get() has made the texture, so call get() first.
  return it != textures_.end() && it->second.texture && it->second.plainWhite;
}

void SpriteTextures::evict(uint64_t frame) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A bitmap that no longer exists will never be drawn again.
    bool stale = frame - it->second.lastUsed > kKeepFrames;
    // Entries without a texture leave only by age, which keeps a null bitmap, always expired, from
    // being logged anew after each eviction.
    bool gone = it->second.texture && it->second.bitmap.expired();
    if (stale || gone) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
