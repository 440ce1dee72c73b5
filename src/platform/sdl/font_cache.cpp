/*
 * Turns strings into white textures through two maps: open fonts by size and weight, and textures
 * by text, size, weight, wrap width and alignment. get() looks a string up and on a miss goes
 * through renderText() and font(), after which trim() applies the limits. Both maps stamp their
 * entries with frame_, which endFrame() advances before it drops what has gone unused too long. A
 * pointer from get() holds until endFrame(), since strings used in the current frame are not
 * trimmed.
 */
#include "platform/sdl/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <iterator>

#include "platform/log.h"
#include "platform/sdl/system_font.h"

namespace platform {
namespace {

// Sizes outside this range are a layout mistake; clamping keeps the surfaces sane.
constexpr int kMinPixelSize = 1, kMaxPixelSize = 1024;

int WrappedAlign(HAlign align) {
  switch (align) {
    case HAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
    case HAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case HAlign::Center: break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

FontCache::FontCache(SDL_Renderer* renderer, Limits limits) : renderer_(renderer), limits_(limits) {
  // TTF_Init and TTF_Quit count, so several caches may live side by side.
  if (TTF_Init() == 0) {
    ttfReady_ = true;
  } else {
    log::error("SDL_ttf could not be initialised: {}; text will not be drawn", TTF_GetError());
  }
}

FontCache::~FontCache() {
  for (auto& [key, entry] : texts_)
    if (entry.value.texture) SDL_DestroyTexture(entry.value.texture);
  for (auto& [key, entry] : fonts_)
    if (entry.font) TTF_CloseFont(entry.font);
  // Comes last, since fonts must be closed while the library is still up; a failed TTF_Init has no
  // count to give back.
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontCache::font(int pixelSize, bool bold) {
  FontKey key{pixelSize, bold};
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    FontEntry entry;
    const std::string& path = FindSystemFont(bold);
    if (ttfReady_ && !path.empty()) {
      entry.font = OpenSystemFont(bold, pixelSize);
      if (!entry.font) log::error("cannot open font {} at {} px: {}", path, pixelSize, TTF_GetError());
    }
    // A failed open is stored too, as a null font, so it is tried and logged once rather than for
    // each string of that size.
    it = fonts_.emplace(key, entry).first;
  }
  it->second.lastUsed = frame_;
  return it->second.font;
}

FontCache::TextTexture FontCache::renderText(const TextKey& key) {
  TextTexture out;
  TTF_Font* f = font(key.pixelSize, key.bold);
  if (!f) return out;

  // Wrapped rendering also honours newlines; a wrap width of 0 breaks only there.
  TTF_SetFontWrappedAlign(f, WrappedAlign(key.align));
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), white, Uint32(key.wrapWidth));
  if (!surface) {
    log::error("cannot render text \"{}\" at {} px: {}", key.text, key.pixelSize, TTF_GetError());
    return out;
  }
  out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (out.texture) {
    out.width = surface->w;
    out.height = surface->h;
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
  } else {
    log::error("cannot make a {}x{} texture for text \"{}\": {}", surface->w, surface->h, key.text, SDL_GetError());
  }
  // The texture has its own copy of the pixels, so the surface is freed whether or not the texture
  // was made.
  SDL_FreeSurface(surface);
  return out;
}

const FontCache::TextTexture* FontCache::get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                             HAlign align) {
  if (text.empty()) return nullptr;
  // Clamping comes before the lookup, and holds() does the same, so sizes 0 and 1 or wrap widths
  // -5 and 0 share one entry.
  TextKey key{text, std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize), bold, std::max(wrapWidth, 0), align};
  auto it = texts_.find(key);
  bool added = it == texts_.end();
  if (added) {
    TextEntry entry;
    entry.value = renderText(key);
    // A failed render is cached as 0 x 0 and adds nothing; a 200 x 50 texture adds 40,000 bytes.
    textBytes_ += size_t(entry.value.width) * size_t(entry.value.height) * 4;
    it = texts_.emplace(std::move(key), entry).first;
  } else if (auto f = fonts_.find({it->first.pixelSize, bold}); f != fonts_.end()) {
    f->second.lastUsed = frame_;  // keeps the size open while its strings are drawn
  }
  it->second.lastUsed = frame_;
  it->second.lastTouch = ++touches_;
  // The new entry is the most recent one, so trimming never takes it.
  if (added) trim();
  return it->second.value.texture ? &it->second.value : nullptr;
}

bool FontCache::holds(const std::string& text, int pixelSize, bool bold, int wrapWidth, HAlign align) const {
  return texts_.count({text, std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize), bold, std::max(wrapWidth, 0), align}) != 0;
}

void FontCache::release(std::map<TextKey, TextEntry>::iterator it) {
  const TextTexture& t = it->second.value;
  // Takes off exactly what get() added, so textBytes_ stays the sum over texts_.
  textBytes_ -= size_t(t.width) * size_t(t.height) * 4;
  if (t.texture) SDL_DestroyTexture(t.texture);
  texts_.erase(it);
}

void FontCache::trim() {
  while (texts_.size() > limits_.maxTexts || textBytes_ > limits_.maxBytes) {
    auto oldest = texts_.end();
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
      if (it->second.lastUsed != frame_ && (oldest == texts_.end() || it->second.lastTouch < oldest->second.lastTouch))
        oldest = it;
    if (oldest == texts_.end()) return;  // everything left is on screen now
    release(oldest);
  }
}

void FontCache::endFrame() {
  // Advanced before trimming, so that strings of the frame just finished become candidates too.
  ++frame_;
  for (auto it = texts_.begin(); it != texts_.end();) {
    auto next = std::next(it);
    // A string last drawn in frame 10 goes when frame_ reaches 131, after 120 frames without it.
    // The next iterator is taken beforehand because release() erases this one.
    if (frame_ - it->second.lastUsed > kTextKeepFrames) release(it);
    it = next;
  }
  trim();
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (frame_ - it->second.lastUsed > kFontKeepFrames) {
      if (it->second.font) TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
