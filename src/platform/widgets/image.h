#pragma once
// A picture: a sprite (by name) tinted by the colour. No sprite draws a solid rectangle.
// Sliced images stretch a nine-slice sprite to any size; filled images draw only a part
// (time bars, radial progress).

#include <string>

#include "platform/graphic.h"

namespace platform {

struct Sprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  const char* typeName() const override { return "Image"; }

  const std::string& sprite() const { return spriteName_; }
  void setSprite(const std::string& name) { SetShown(spriteName_, name); }
  ImageType type() const { return type_; }
  void setType(ImageType t) { SetShown(type_, t); }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) { SetShown(fillMethod_, m); }
  // 0 fills from the left (or bottom), 1 from the right (or top).
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int o) { SetShown(fillOrigin_, o); }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float a) { SetShown(fillAmount_, a < 0 ? 0.0f : (a > 1 ? 1.0f : a)); }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool v) { SetShown(preserveAspect_, v); }
  // Scales the nine-slice borders (pixels) into layout units.
  float borderScale() const { return borderScale_; }
  void setBorderScale(float s) { SetShown(borderScale_, s); }

  // Sets the rect size to the sprite's pixel size.
  void setNativeSize();

  void draw(DrawContext& ctx) const override;
  void load(const Properties& props) override;
  std::unique_ptr<Component> clone(const std::function<Object*(Object*)>& remap) const override;

 private:
  const Sprite* resolve() const;

  std::string spriteName_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool preserveAspect_ = false;
  float borderScale_ = 1;
};

}  // namespace platform
