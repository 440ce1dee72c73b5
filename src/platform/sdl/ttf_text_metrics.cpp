// Text measured with the font the renderer draws with. Fonts are opened at the layout
// size in whole pixels (the canvas at 1:1), so a label fits the same on every window; the
// renderer's scaled glyphs differ by a pixel's rounding at most, which the fitting's small
// safety margin absorbs.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/sdl/system_font.h"
#include "platform/text_metrics.h"

namespace platform {
namespace {

class TtfTextMetrics : public TextMetrics {
 public:
  TtfTextMetrics() = default;
  ~TtfTextMetrics() override {
    for (auto& [key, font] : fonts_)
      if (font) TTF_CloseFont(font);
    TTF_Quit();
  }

  float lineWidth(std::string_view text, float fontSize, bool bold) override {
    TTF_Font* f = font(fontSize, bold);
    if (!f || text.empty()) return f ? 0 : estimate_.lineWidth(text, fontSize, bold);
    int w = 0, h = 0;
    std::string s(text);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return estimate_.lineWidth(text, fontSize, bold);
    return float(w) * fontSize / float(PixelSize(fontSize));
  }

  float lineHeight(float fontSize, bool bold) override {
    TTF_Font* f = font(fontSize, bold);
    if (!f) return estimate_.lineHeight(fontSize, bold);
    return float(TTF_FontLineSkip(f)) * fontSize / float(PixelSize(fontSize));
  }

 private:
  static int PixelSize(float fontSize) { return std::max(1, int(std::lround(fontSize))); }

  TTF_Font* font(float fontSize, bool bold) {
    auto key = std::make_pair(PixelSize(fontSize), bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (!FindSystemFont(bold).empty()) f = OpenSystemFont(bold, key.first);
    if (!f) log::error("text: cannot open the font at {} px to measure with: {}", key.first, TTF_GetError());
    fonts_.emplace(key, f);
    return f;
  }

  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  EstimatedTextMetrics estimate_;
};

}  // namespace

std::shared_ptr<TextMetrics> MakeTtfTextMetrics() {
  if (TTF_Init() != 0) {
    log::error("text: SDL_ttf could not be initialised: {}", TTF_GetError());
    return nullptr;
  }
  if (FindSystemFont(false).empty()) {
    TTF_Quit();
    return nullptr;
  }
  return std::make_shared<TtfTextMetrics>();
}

}  // namespace platform
