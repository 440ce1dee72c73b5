#pragma once
// How wide a line of text is and how far apart lines sit, in layout units, for the font
// the renderer draws with. Labels use it to fit their text into their box (text_fit.h), so
// the window, the headless runner and screenshots all lay text out the same way.

#include <memory>
#include <string_view>

namespace platform {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Width of one line (no line breaks in `text`) at `fontSize` layout units.
  virtual float lineWidth(std::string_view text, float fontSize, bool bold) = 0;
  // Distance from one line's top to the next line's top.
  virtual float lineHeight(float fontSize, bool bold) = 0;
};

// The game's measure: DejaVu Sans through SDL_ttf (src/platform/sdl/ttf_text_metrics.cpp),
// or an estimate when no font can be opened. Main thread only.
TextMetrics& CurrentTextMetrics();
// Replaces the measure (tests); null goes back to the game's.
void SetTextMetrics(std::shared_ptr<TextMetrics> metrics);

// An average-glyph estimate: every code point 0.62 em wide (0.66 bold), lines 1.17 em apart.
class EstimatedTextMetrics : public TextMetrics {
 public:
  float lineWidth(std::string_view text, float fontSize, bool bold) override;
  float lineHeight(float fontSize, bool bold) override;
};

// Made by the SDL layer; null when SDL_ttf or the font is missing.
std::shared_ptr<TextMetrics> MakeTtfTextMetrics();

}  // namespace platform
