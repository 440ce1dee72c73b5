#pragma once
// Sprites packed into a few large textures (pages), so that neighbouring quads of
// different sprites share a texture and a GPU renderer draws a whole run of them in one
// call. A sprite is packed the first time it is drawn. Each sits in a frame of repeated
// edge texels, so linear filtering at its edges reads what a texture of its own would.
//
// A sprite too big for a page gets a page of its own size. Sprites whose bitmap is gone or
// that went unused for kKeepFrames frames leave their place empty; a page with nothing
// left on it is released. When a new sprite fits on no page and kMaxPages are in use, the
// emptiest page not drawn from this frame is cleared for it; its other sprites are packed
// again when next drawn.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/atlas_packer.h"
#include "platform/sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SpriteAtlas {
 public:
  // A screen's sprites fill a fifth to a half of a 1024 x 512 page (the menu's 23 take
  // 281,000 texels, a game's 15 take 192,000); a square page would hold 4 MB of driver
  // memory, mostly empty.
  static constexpr int kPageWidth = 1024, kPageHeight = 512;
  static constexpr size_t kMaxPages = 4;
  static constexpr int kPad = 2;  // repeated edge texels round every sprite
  static constexpr uint64_t kKeepFrames = 600;

  // Where a sprite's texels are: uv 0..1 over the sprite lands at uvMin + uv * uvSize.
  struct Placement {
    SDL_Texture* texture = nullptr;
    Vec2 uvMin, uvSize;
    Vec2 map(Vec2 uv) const { return uvMin + uv * uvSize; }
  };

  struct Options {
    int pageWidth = kPageWidth, pageHeight = kPageHeight;
    size_t maxPages = kMaxPages;
    bool nearest = false;  // sample without filtering
  };

  SpriteAtlas(SDL_Renderer* renderer, Options options);
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // The sprite's place, packing it first if need be; null when it cannot be drawn (logged once).
  const Placement* place(const Sprite& sprite, uint64_t frame);
  // Whether the sprite is packed with its current bitmap, so that place() has nothing to do.
  bool holds(const Sprite& sprite) const;
  // A patch of white texels: solid colours drawn from it batch with the sprites around them.
  const Placement* solid(uint64_t frame);
  // Forgets sprites gone or unused for too long and releases empty pages.
  void evict(uint64_t frame);

  size_t pageCount() const { return pages_.size(); }
  size_t spriteCount() const { return entries_.size(); }

 private:
  static constexpr uint64_t kSolidKey = ~uint64_t(0);

  struct Page {
    SDL_Texture* texture = nullptr;
    AtlasPacker packer;
    bool ownSize = false;  // made for one sprite too big for a shared page
    Page(int w, int h) : packer(w, h) {}
  };
  struct Entry {
    Placement placement;  // texture null: the sprite cannot be drawn
    std::weak_ptr<const Bitmap> bitmap;
    Page* page = nullptr;
    int area = 0;
    uint64_t lastUsed = 0;
  };

  const Placement* placeBitmap(uint64_t key, const std::shared_ptr<const Bitmap>& bitmap, const std::string& name,
                               uint64_t frame);
  // A free place for w x h texels (padding included), making or clearing a page if need be.
  std::optional<std::pair<Page*, AtlasRect>> allocate(int w, int h, uint64_t frame);
  Page* newPage(int w, int h);
  void forgetPage(const Page* page);

  SDL_Renderer* renderer_;
  Options options_;
  std::shared_ptr<const Bitmap> white_;
  Placement solid_;
  std::vector<std::unique_ptr<Page>> pages_;
  std::map<uint64_t, Entry> entries_;  // by sprite id, and the white patch under kSolidKey
};

}  // namespace platform
