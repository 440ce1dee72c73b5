/*
 * Finds or makes room on a texture page for each bitmap to be drawn, and hands back the texture
 * with the uv range to sample. place() and solid() both go through placeBitmap(), which looks the
 * key up in entries_ and on a miss has allocate() reserve a rectangle, then uploads the padded
 * texels. The caller's frame number is stamped on each entry used: allocate() reads it to spare
 * pages already drawn from, evict() to find stale entries. Entries point into pages_, so they must
 * go before their page does.
 */
#include "platform/sdl/sprite_atlas.h"

#include <SDL.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/sdl/sprite_texels.h"

namespace platform {
namespace {

std::shared_ptr<const Bitmap> WhitePatch() {
  auto white = std::make_shared<Bitmap>(4, 4);
  std::fill(white->rgba.begin(), white->rgba.end(), uint8_t(255));
  return white;
}

}  // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, Options options)
    : renderer_(renderer), options_(options), white_(WhitePatch()) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
    // Shared pages shrink to what the renderer can create; a reported maximum of 0 leaves the
    // options as they are.
    options_.pageWidth = std::min(options_.pageWidth, info.max_texture_width);
    options_.pageHeight = std::min(options_.pageHeight, info.max_texture_height);
  }
  options_.maxPages = std::max<size_t>(options_.maxPages, 1);
}

SpriteAtlas::~SpriteAtlas() {
  for (auto& page : pages_)
    if (page->texture) SDL_DestroyTexture(page->texture);
}

const SpriteAtlas::Placement* SpriteAtlas::place(const Sprite& sprite, uint64_t frame) {
  return placeBitmap(sprite.id, sprite.bitmap, sprite.name, frame);
}

// Also true for a sprite that failed to pack, since its entry is kept: place() would return null
// at once without new work.
bool SpriteAtlas::holds(const Sprite& sprite) const {
  auto it = entries_.find(sprite.id);
  return it != entries_.end() && it->second.bitmap.lock() == sprite.bitmap;
}

const SpriteAtlas::Placement* SpriteAtlas::solid(uint64_t frame) {
  // white_ keeps the patch's bitmap alive, so its entry never expires as gone; if dropped after
  // long disuse, it is packed again here.
  const Placement* patch = placeBitmap(kSolidKey, white_, "solid colour", frame);
  if (!patch) return nullptr;
  // Every corner samples the middle of the patch, which filtering leaves pure white.
  solid_ = {patch->texture, patch->map({0.5f, 0.5f}), {0, 0}};
  return &solid_;
}

const SpriteAtlas::Placement* SpriteAtlas::placeBitmap(uint64_t key, const std::shared_ptr<const Bitmap>& bitmap,
                                                       const std::string& name, uint64_t frame) {
  auto it = entries_.find(key);
  // Comparing the bitmap as well as the key catches a sprite that kept its id but got a new
  // bitmap.
  if (it != entries_.end() && it->second.bitmap.lock() == bitmap) {
    it->second.lastUsed = frame;
    return it->second.placement.texture ? &it->second.placement : nullptr;
  }
  // A replaced bitmap leaves its old place empty; the page goes when nothing is left on it.
  if (it != entries_.end()) entries_.erase(it);

  Entry entry;
  entry.bitmap = bitmap;
  entry.lastUsed = frame;
  const Bitmap* b = bitmap.get();
  // The size check guards SpriteTexels(), which reads width * height * 4 bytes; the size_t cast
  // keeps that product from overflowing int.
  if (!b || b->empty() || b->rgba.size() < size_t(b->width) * b->height * 4) {
    log::error("sprite '{}' has no usable bitmap; it is not drawn", name);
  } else if (auto spot = allocate(b->width + 2 * kPad, b->height + 2 * kPad, frame)) {
    auto [page, rect] = *spot;
    std::vector<uint8_t> texels = SpriteTexels(*b, kPad);
    SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
    SDL_UpdateTexture(page->texture, &area, texels.data(), rect.w * 4);
    float pw = float(page->packer.width()), ph = float(page->packer.height());
    // The uv range leaves out the padding: a 100 x 50 sprite reserves 104 x 54, and at the corner
    // of a 1024 x 512 page gets uvMin (2/1024, 2/512) and uvSize (100/1024, 50/512).
    entry.placement = {page->texture, {(rect.x + kPad) / pw, (rect.y + kPad) / ph}, {b->width / pw, b->height / ph}};
    entry.page = page;
    entry.area = rect.w * rect.h;
  } else {
    log::error("cannot place the {}x{} sprite '{}' in a texture: {}", b->width, b->height, name, SDL_GetError());
  }
  // Failures are stored too, with a null texture, so later calls return early instead of logging
  // again. The returned pointer is into the map and holds until this entry is erased.
  auto& stored = entries_[key] = entry;
  return stored.placement.texture ? &stored.placement : nullptr;
}

std::optional<std::pair<SpriteAtlas::Page*, AtlasRect>> SpriteAtlas::allocate(int w, int h, uint64_t frame) {
  if (w > options_.pageWidth || h > options_.pageHeight) {
    Page* page = newPage(w, h);
    if (!page) return std::nullopt;
    page->ownSize = true;
    return std::pair{page, *page->packer.insert(w, h)};
  }
  size_t shared = 0;
  for (auto& page : pages_) {
    // Own-size pages take no other sprites and do not count towards maxPages.
    if (page->ownSize) continue;
    ++shared;
    if (auto rect = page->packer.insert(w, h)) return std::pair{page.get(), *rect};
  }
  if (shared >= options_.maxPages) {
    // Clear the page with the least on it that this frame has not drawn from yet.
    std::map<const Page*, int> liveArea;
    // Pages without entries read as area 0 and not in use, so an empty page is cleared first.
    std::map<const Page*, bool> inUse;
    for (auto& [key, entry] : entries_) {
      if (!entry.page) continue;
      liveArea[entry.page] += entry.area;
      if (entry.lastUsed == frame) inUse[entry.page] = true;
    }
    Page* emptiest = nullptr;
    for (auto& page : pages_) {
      if (page->ownSize || inUse[page.get()]) continue;
      if (!emptiest || liveArea[page.get()] < liveArea[emptiest]) emptiest = page.get();
    }
    if (emptiest) {
      // Entries must go before the space is handed out again, or their sprites would sample the
      // newcomer's texels.
      forgetPage(emptiest);
      emptiest->packer.reset();
      return std::pair{emptiest, *emptiest->packer.insert(w, h)};
    }
    // Everything is on screen at once: go past the limit until some of it leaves.
  }
  Page* page = newPage(options_.pageWidth, options_.pageHeight);
  if (!page) return std::nullopt;
  return std::pair{page, *page->packer.insert(w, h)};
}

SpriteAtlas::Page* SpriteAtlas::newPage(int w, int h) {
  // The texels between sprites are never sampled, so the page is not cleared.
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, options_.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  auto page = std::make_unique<Page>(w, h);
  page->texture = texture;
  pages_.push_back(std::move(page));
  return pages_.back().get();
}

void SpriteAtlas::forgetPage(const Page* page) {
  std::erase_if(entries_, [&](const auto& item) { return item.second.page == page; });
}

void SpriteAtlas::evict(uint64_t frame) {
  std::erase_if(entries_, [&](const auto& item) {
    const Entry& entry = item.second;
    // A bitmap that no longer exists will never be drawn again.
    return frame - entry.lastUsed > kKeepFrames || (entry.page && entry.bitmap.expired());
  });
  std::erase_if(pages_, [&](const std::unique_ptr<Page>& page) {
    bool used = std::any_of(entries_.begin(), entries_.end(), [&](const auto& item) { return item.second.page == page.get(); });
    if (!used) SDL_DestroyTexture(page->texture);
    return !used;
  });
}

}  // namespace platform
