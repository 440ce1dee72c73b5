#pragma once
// A text label: UTF-8 string, font size in layout units, bold or regular, alignment.
// Drawn with DejaVu Sans by the renderer. Labels do not take touches unless asked to.
// The text is fitted into the label's box by the house rule (text_fit.h): what is drawn
// is `fitted()`, never a wrapped overflow.

#include <string>

#include "platform/graphic.h"
#include "platform/text_fit.h"

namespace platform {

class Text : public Graphic {
 public:
  Text() { setRaycastTarget(false); }
  const char* typeName() const override { return "Text"; }

  const std::string& text() const { return text_; }
  void setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    SceneChanges::note();
  }
  float fontSize() const { return fontSize_; }
  void setFontSize(float s) { SetShown(fontSize_, s); }
  bool bold() const { return bold_; }
  void setBold(bool b) { SetShown(bold_, b); }
  HAlign hAlign() const { return hAlign_; }
  VAlign vAlign() const { return vAlign_; }
  void setAlignment(HAlign h, VAlign v) {
    SetShown(hAlign_, h);
    SetShown(vAlign_, v);
  }
  bool wrap() const { return wrap_; }
  void setWrap(bool w) { SetShown(wrap_, w); }
  // A dark rim around the glyphs (layout units; 0 for none) that keeps floating text
  // readable over blocks of its own colour.
  float outline() const { return outline_; }
  void setOutline(float width, Color color) {
    SetShown(outline_, width);
    SetShown(outlineColor_, color);
  }

  // The text as drawn in the label's current box (cached until text, size or box change).
  const FittedText& fitted() const;

  void draw(DrawContext& ctx) const override;
  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  std::string text_;
  float fontSize_ = 28;
  bool bold_ = false;
  bool wrap_ = true;
  float outline_ = 0;
  Color outlineColor_{0.07f, 0.07f, 0.1f, 0.9f};
  HAlign hAlign_ = HAlign::Center;
  VAlign vAlign_ = VAlign::Middle;

  struct FitKey {
    std::string text;
    float fontSize = -1, width = -1, height = -1;
    bool bold = false, wrap = false;
    const TextMetrics* metrics = nullptr;
    bool operator==(const FitKey&) const = default;
  };
  mutable FitKey fitKey_;
  mutable FittedText fitted_;
};

}  // namespace platform
