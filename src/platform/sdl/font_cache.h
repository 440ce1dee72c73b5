#pragma once
// Text for the SDL renderer: DejaVu Sans (regular and bold) found through fontconfig,
// opened once per pixel size, and strings rendered white into textures so that any
// colour can be applied by vertex colours (a fade or a colour tween needs no new texture).
// A string is rasterised once and its texture kept while it is drawn. Textures are dropped
// when a string has not been drawn for about two seconds of frames, so a score that counts
// up does not leave a texture behind for every number, and the least recently drawn go
// first whenever the cache holds more textures or texels than its limits allow.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace platform {

class FontCache {
 public:
  struct TextTexture {
    SDL_Texture* texture = nullptr;  // null when the string could not be rendered
    int width = 0, height = 0;       // pixels
  };

  // Frames an unused text texture (and an unused font size) is kept.
  static constexpr uint64_t kTextKeepFrames = 120;
  static constexpr uint64_t kFontKeepFrames = 600;

  // What the cached textures may add up to. Strings drawn in the current frame are never
  // dropped, so a frame that shows more than this goes over until the next frame.
  struct Limits {
    size_t maxTexts = 256;
    size_t maxBytes = size_t(16) << 20;  // 4 bytes a texel
  };

  explicit FontCache(SDL_Renderer* renderer) : FontCache(renderer, Limits{}) {}
  FontCache(SDL_Renderer* renderer, Limits limits);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The string rendered white at `pixelSize`. `wrapWidth` > 0 breaks lines at that many
  // pixels; 0 breaks only at newlines. `align` places the lines of a multi-line block.
  // Returns null for an empty string or when no font can be opened.
  const TextTexture* get(const std::string& text, int pixelSize, bool bold, int wrapWidth, HAlign align);

  // Call once per frame after drawing: ages the entries and drops the stale ones.
  void endFrame();

  // Whether that string is cached now (asking does not count as drawing it).
  bool holds(const std::string& text, int pixelSize, bool bold, int wrapWidth, HAlign align) const;
  size_t cachedTextCount() const { return texts_.size(); }
  size_t cachedTextBytes() const { return textBytes_; }
  size_t openFontCount() const { return fonts_.size(); }

 private:
  struct TextKey {
    std::string text;
    int pixelSize;
    bool bold;
    int wrapWidth;
    HAlign align;
    auto operator<=>(const TextKey&) const = default;
  };
  struct TextEntry {
    TextTexture value;
    uint64_t lastUsed = 0;  // frame
    uint64_t lastTouch = 0;  // order of use, finer than frames
  };
  struct FontKey {
    int pixelSize;
    bool bold;
    auto operator<=>(const FontKey&) const = default;
  };
  struct FontEntry {
    _TTF_Font* font = nullptr;  // null when the file could not be opened at this size
    uint64_t lastUsed = 0;
  };

  _TTF_Font* font(int pixelSize, bool bold);
  TextTexture renderText(const TextKey& key);
  void release(std::map<TextKey, TextEntry>::iterator it);
  // Drops the least recently drawn strings not drawn this frame until within the limits.
  void trim();

  SDL_Renderer* renderer_;
  Limits limits_;
  bool ttfReady_ = false;
  uint64_t frame_ = 0;
  uint64_t touches_ = 0;
  size_t textBytes_ = 0;
  std::map<TextKey, TextEntry> texts_;
  std::map<FontKey, FontEntry> fonts_;
};

}  // namespace platform
