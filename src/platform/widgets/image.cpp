/*
 * Draws a sprite, or a plain rectangle without one, as quads in the draw context. draw() looks the
 * sprite up by name, then either cuts it into nine parts (sliced with borders) or builds one quad,
 * first fitted to the sprite's aspect if asked and then cropped by the fill. The parts go through
 * AddPart, which maps local corners to draw space.
 */
#include "platform/widgets/image.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/sprite.h"

namespace platform {

const Sprite* Image::resolve() const {
  if (spriteName_.empty()) return nullptr;
  // Looked up on each call, so no pointer is kept to a sprite the library may have removed or
  // replaced.
  return Runtime::current().sprites().find(spriteName_);
}

void Image::setNativeSize() {
  if (const Sprite* s = resolve()) object().rect().setSize({float(s->bitmap->width), float(s->bitmap->height)});
}

namespace {

// Adds the part of the sprite between uv (u0, v0)-(u1, v1) drawn over the local rectangle
// (x0, y0)-(x1, y1) (y up; v grows downwards).
void AddPart(DrawContext& ctx, const Sprite* sprite, Color color, float x0, float y0, float x1, float y1, float u0,
             float v0, float u1, float v1) {
  // Drops empty parts, such as the column or row of a border that is zero wide.
  if (x1 <= x0 || y1 <= y0) return;
  Vec2 corners[4] = {ctx.toDraw({x0, y1}), ctx.toDraw({x1, y1}), ctx.toDraw({x1, y0}), ctx.toDraw({x0, y0})};
  ctx.list.addQuad(sprite, corners, {u0, v0}, {u1, v1}, color, ctx.clip);
}

}  // namespace

void Image::draw(DrawContext& ctx) const {
  const Sprite* sprite = resolve();
  Color c = color();
  c.a *= ctx.alpha;
  if (c.a <= 0.001f) return;
  Rect r = object().rect().localRect();
  float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;

  // A sliced image whose sprite is missing or has no border falls through to the single quad.
  if (type_ == ImageType::Sliced && sprite && sprite->border.any()) {
    const Bitmap& b = *sprite->bitmap;
    const SpriteBorder& bd = sprite->border;
    float l = bd.left * borderScale_, rt = bd.right * borderScale_, bt = bd.bottom * borderScale_,
          tp = bd.top * borderScale_;
    // Shrink borders proportionally when the rectangle is smaller than both together.
    float sx = (l + rt) > r.w && (l + rt) > 0 ? r.w / (l + rt) : 1;
    float sy = (bt + tp) > r.h && (bt + tp) > 0 ? r.h / (bt + tp) : 1;
    // Borders of 20 and 20 in a width of 30 give sx 0.75, so each becomes 15 and the middle column
    // vanishes.
    l *= sx, rt *= sx, bt *= sy, tp *= sy;
    float xs[4] = {x0, x0 + l, x1 - rt, x1};
    float ys[4] = {y1, y1 - tp, y0 + bt, y0};  // top to bottom
    // Taken from the unscaled borders, so shrunk corners show their whole picture, squeezed, not
    // cut off.
    float us[4] = {0, bd.left / b.width, 1 - bd.right / b.width, 1};
    float vs[4] = {0, bd.top / b.height, 1 - bd.bottom / b.height, 1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        AddPart(ctx, sprite, c, xs[i], ys[j + 1], xs[i + 1], ys[j], us[i], vs[j], us[i + 1], vs[j + 1]);
    return;
  }

  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // A 100x50 sprite in a 100x100 rectangle keeps its width and gets height 50, centred from 25 to
  // 75.
  if (preserveAspect_ && sprite && !sprite->bitmap->empty()) {
    float aspect = float(sprite->bitmap->width) / sprite->bitmap->height;
    if (r.w / r.h > aspect) {
      float w = r.h * aspect, cx = (x0 + x1) / 2;
      x0 = cx - w / 2, x1 = cx + w / 2;
    } else {
      float h = r.w / aspect, cy = (y0 + y1) / 2;
      y0 = cy - h / 2, y1 = cy + h / 2;
    }
  }
  // Rectangle and texture range are cut by the same share, so the picture is cropped, not
  // squashed.
  if (type_ == ImageType::Filled) {
    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal) {
      float w = (x1 - x0) * fillAmount_;
      if (fillOrigin_ == 0) x1 = x0 + w, u1 = fillAmount_;
      else x0 = x1 - w, u0 = 1 - fillAmount_;
    } else {
      float h = (y1 - y0) * fillAmount_;
      // As v grows downwards, filling 0.25 from the bottom shows v from 0.75 to 1.
      if (fillOrigin_ == 0) y1 = y0 + h, v0 = 1 - fillAmount_;
      else y0 = y1 - h, v1 = fillAmount_;
    }
  }
  AddPart(ctx, sprite, c, x0, y0, x1, y1, u0, v0, u1, v1);
}

void Image::load(const Properties& props) {
  Graphic::load(props);
  spriteName_ = props.text("sprite", spriteName_);
  std::string t = props.text("imageType");
  if (t == "simple") type_ = ImageType::Simple;
  else if (t == "sliced") type_ = ImageType::Sliced;
  else if (t == "filled") type_ = ImageType::Filled;
  std::string m = props.text("fillMethod");
  if (m == "horizontal") fillMethod_ = FillMethod::Horizontal;
  else if (m == "vertical") fillMethod_ = FillMethod::Vertical;
  fillOrigin_ = props.integer("fillOrigin", fillOrigin_);
  setFillAmount(props.number("fillAmount", fillAmount_));
  preserveAspect_ = props.boolean("preserveAspect", preserveAspect_);
  borderScale_ = props.number("borderScale", borderScale_);
}

std::unique_ptr<Component> Image::clone(const std::function<Object*(Object*)>&) const {
  auto c = std::make_unique<Image>();
  copyGraphicTo(*c);
  c->spriteName_ = spriteName_;
  c->type_ = type_;
  c->fillMethod_ = fillMethod_;
  c->fillOrigin_ = fillOrigin_;
  c->fillAmount_ = fillAmount_;
  c->preserveAspect_ = preserveAspect_;
  c->borderScale_ = borderScale_;
  return c;
}

}  // namespace platform
