#pragma once
// Text for the SDL renderer: DejaVu Sans (regular and bold) found through fontconfig,
// opened once per pixel size, and strings rendered white into textures so that any
// colour can be applied by vertex colours. Textures are cached by what shapes them
// and dropped when a string has not been drawn for about two seconds of frames, so
// a score that counts up does not leave a texture behind for every number.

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

  explicit FontCache(SDL_Renderer* renderer);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The string rendered white at `pixelSize`. `wrapWidth` > 0 breaks lines at that many
  // pixels; 0 breaks only at newlines. `align` places the lines of a multi-line block.
  // Returns null for an empty string or when no font can be opened.
  const TextTexture* get(const std::string& text, int pixelSize, bool bold, int wrapWidth, HAlign align);

  // Call once per frame after drawing: ages the entries and drops the stale ones.
  void endFrame();

  size_t cachedTextCount() const { return texts_.size(); }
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
    uint64_t lastUsed = 0;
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

  SDL_Renderer* renderer_;
  bool ttfReady_ = false;
  uint64_t frame_ = 0;
  std::map<TextKey, TextEntry> texts_;
  std::map<FontKey, FontEntry> fonts_;
};

}  // namespace platform
