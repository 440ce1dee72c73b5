/*
 * Draws a string fitted to its object's rectangle, with an optional rim. Fitting is done on demand
 * and cached, so draw can ask for it each time and pay only when the text, style, size or metrics
 * have changed. Each drawn copy becomes one command on the context's list, the rim's copies before
 * the text itself.
 */
#include "platform/widgets/text.h"

#include "platform/i18n.h"
#include "platform/object.h"
#include "platform/properties.h"

namespace platform {

const FittedText& Text::fitted() const {
  Rect r = object().rect().localRect();
  TextMetrics& metrics = CurrentTextMetrics();
  // The key holds all the inputs of FitText, including which metrics object is in use, so
  // switching metrics refits the text. A new input to the fitting must be added here too, or stale
  // lines would be kept.
  FitKey key{text_, fontSize_, r.w, r.h, bold_, wrap_, &metrics};
  if (!(key == fitKey_)) {
    fitted_ = FitText(text_, fontSize_, bold_, r.w, r.h, wrap_, metrics);
    fitKey_ = std::move(key);
  }
  return fitted_;
}

void Text::draw(DrawContext& ctx) const {
  if (text_.empty()) return;
  Rect r = object().rect().localRect();
  const FittedText& fit = fitted();
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.clip = ctx.clip;
  TextRun& run = cmd.text;
  // The fitted lines carry their own breaks; the renderer breaks only there.
  run.text = fit.text;
  run.fontSize = fit.fontSize;
  run.bold = bold_;
  run.color = color().withAlpha(color().a * ctx.alpha);
  run.wrap = false;
  run.hAlign = hAlign_;
  run.vAlign = vAlign_;
  run.width = r.w;
  run.height = r.h;
  // Corners go top left, top right, bottom right, bottom left, with y pointing up. The shift is
  // applied in local units before toDraw, so the rim follows the object's transform.
  auto place = [&](TextRun& t, Vec2 shift) {
    t.corners[0] = ctx.toDraw({r.x + shift.x, r.y + r.h + shift.y});
    t.corners[1] = ctx.toDraw({r.x + r.w + shift.x, r.y + r.h + shift.y});
    t.corners[2] = ctx.toDraw({r.x + r.w + shift.x, r.y + shift.y});
    t.corners[3] = ctx.toDraw({r.x + shift.x, r.y + shift.y});
  };
  if (outline_ > 0) {
    // The rim: the same texture drawn in the rim's colour around the text, eight ways.
    DrawCommand rim = cmd;
    // The text's own alpha is multiplied in so that the rim fades along with it.
    rim.text.color = outlineColor_.withAlpha(outlineColor_.a * color().a * ctx.alpha);
    // The diagonal copies use about 1/√2 of the width on each axis: an outline of 2 shifts them by
    // 1.414 both ways, again 2 units from the centre.
    const float d = outline_, k = outline_ * 0.7071f;
    for (Vec2 shift : {Vec2{d, 0}, Vec2{-d, 0}, Vec2{0, d}, Vec2{0, -d}, Vec2{k, k}, Vec2{-k, k}, Vec2{k, -k},
                       Vec2{-k, -k}}) {
      place(rim.text, shift);
      ctx.list.commands.push_back(rim);
    }
  }
  place(run, {0, 0});
  ctx.list.commands.push_back(std::move(cmd));
}

namespace {
// An empty or unknown word keeps the alignment passed in.
HAlign ParseH(const std::string& s, HAlign def) {
  if (s == "left") return HAlign::Left;
  if (s == "center") return HAlign::Center;
  if (s == "right") return HAlign::Right;
  return def;
}
VAlign ParseV(const std::string& s, VAlign def) {
  if (s == "top") return VAlign::Top;
  if (s == "middle") return VAlign::Middle;
  if (s == "bottom") return VAlign::Bottom;
  return def;
}
}  // namespace

void Text::load(const Properties& props) {
  Graphic::load(props);
  text_ = Tr(props.text("text", text_));  // layouts are written in English
  fontSize_ = props.number("fontSize", fontSize_);
  bold_ = props.boolean("bold", bold_);
  wrap_ = props.boolean("wrap", wrap_);
  outline_ = props.number("outline", outline_);
  outlineColor_ = props.color("outlineColor", outlineColor_);
  hAlign_ = ParseH(props.text("align"), hAlign_);
  vAlign_ = ParseV(props.text("valign"), vAlign_);
}

// The fitted lines aren't copied; the clone works them out when first asked. Its text is taken as
// it stands, without another trip through Tr.
std::unique_ptr<Component> Text::clone(const std::function<Object*(Object*)>&) const {
  auto c = std::make_unique<Text>();
  copyGraphicTo(*c);
  c->text_ = text_;
  c->fontSize_ = fontSize_;
  c->bold_ = bold_;
  c->wrap_ = wrap_;
  c->outline_ = outline_;
  c->outlineColor_ = outlineColor_;
  c->hAlign_ = hAlign_;
  c->vAlign_ = vAlign_;
  return c;
}

}  // namespace platform
