#include "platform/widgets/text_field.h"

#include <cmath>

#include "platform/i18n.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/text.h"

namespace platform {

namespace utf8 {
namespace {

// One decoded code point and the bytes it took; `valid` false for a malformed byte
// (an overlong form, a surrogate, past U+10FFFF, a stray or missing continuation).
struct Decoded {
  char32_t cp = 0;
  size_t size = 1;
  bool valid = false;
};

Decoded DecodeAt(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1, true};
  size_t n;
  char32_t cp, min;
  if ((b0 & 0xE0) == 0xC0) n = 2, cp = b0 & 0x1F, min = 0x80;
  else if ((b0 & 0xF0) == 0xE0) n = 3, cp = b0 & 0x0F, min = 0x800;
  else if ((b0 & 0xF8) == 0xF0) n = 4, cp = b0 & 0x07, min = 0x10000;
  else return {};
  if (i + n > s.size()) return {};
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, n, true};
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

size_t Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += DecodeAt(text, i).size) ++count;
  return count;
}

std::string Clean(std::string_view text, size_t maxCharacters) {
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    Decoded d = DecodeAt(text, i);
    if (d.valid && !IsControl(d.cp)) {
      if (maxCharacters && count == maxCharacters) break;
      out.append(text.substr(i, d.size));
      ++count;
    }
    i += d.size;
  }
  return out;
}

void PopBack(std::string& text) {
  if (text.empty()) return;
  // Step back over at most three continuation bytes to the lead byte; keep the cut there
  // only if that lead byte starts a well-formed code point reaching the end.
  size_t start = text.size() - 1;
  while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  Decoded d = DecodeAt(text, start);
  text.erase(d.valid && start + d.size == text.size() ? start : text.size() - 1);
}

}  // namespace utf8

namespace {

constexpr float kPadding = 24;
constexpr float kFontSize = 32;
constexpr Color kTextColor = Color::FromRgb(0xFFFFFF);
constexpr Color kPlaceholderColor = Color::FromRgb(0x8C93B8);
constexpr const char* kCaret = "|";

// Advance widths of DejaVu Sans, rounded up by class.
float AsciiEms(char c) {
  if (c == ' ' || c == 'i' || c == 'l' || c == 'j' || c == '|' || c == '.' || c == ',') return 0.35f;
  if (c == 'W' || c == 'M' || c == 'm' || c == 'w' || c == '@') return 1.0f;
  if (c >= 'A' && c <= 'Z') return 0.78f;
  return 0.66f;
}

// A rough width of the text in ems, for deciding whether it overflows the box. The core
// has no font metrics; this errs on the wide side for DejaVu Sans.
float EstimatedEms(std::string_view text) {
  float ems = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    if (n == 1) ems += AsciiEms(char(b));
    else if (n >= 3 && b >= 0xE1) ems += 1.0f;  // CJK, kana, hangul, symbols, emoji
    else ems += 0.7f;
    i += n;
  }
  return ems;
}

Object* MakeLabel(Object& parent, const char* name, Color color) {
  Object* o = Object::Create(name, &parent);
  o->rect().setAnchors({0, 0}, {1, 1});
  o->rect().setSizeDelta({-2 * kPadding, 0});
  auto* t = o->add<Text>();
  t->setFontSize(kFontSize);
  t->setWrap(false);
  t->setAlignment(HAlign::Left, VAlign::Middle);
  t->setColor(color);
  return o;
}

Object* ChildLabel(Object& parent, const char* name) {
  for (size_t i = 0; i < parent.childCount(); ++i)
    if (parent.child(i)->name() == name && parent.child(i)->get<Text>()) return parent.child(i);
  return nullptr;
}

bool IsInside(const Object* o, const Object& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

float Now() {
  Runtime* rt = Runtime::currentOrNull();
  return rt ? rt->unscaledTime() : 0;
}

}  // namespace

void TextField::setText(std::string_view utf8, bool notify) {
  std::string cleaned = utf8::Clean(utf8, size_t(maxLength_));
  if (cleaned == text_) return;
  text_ = std::move(cleaned);
  changed(notify);
}

void TextField::setPlaceholder(std::string utf8) {
  placeholder_ = std::move(utf8);
  refresh();
}

void TextField::setFocusIndicator(Object* o) {
  focusIndicator_ = o;
  refresh();
}

void TextField::setMaxLength(int characters) {
  maxLength_ = characters < 0 ? 0 : characters;
  if (maxLength_ && utf8::Length(text_) > size_t(maxLength_)) {
    text_ = utf8::Clean(text_, size_t(maxLength_));
    refresh();
  }
}

void TextField::setInteractable(bool v) {
  interactable_ = v;
  if (!v) blur();
}

bool TextField::canBeFocused() const {
  return interactable_ && isActiveAndEnabled() && FadeGroup::InteractableAt(object());
}

bool TextField::focused() const {
  Runtime* rt = Runtime::currentOrNull();
  return rt && rt->input().textFocus() == this;
}

void TextField::focus() {
  Runtime* rt = Runtime::currentOrNull();
  if (!rt || !canBeFocused() || focused()) return;
  rt->input().setTextFocus(this);
  restartBlink();
  refresh();
}

void TextField::blur() {
  if (Runtime* rt = Runtime::currentOrNull()) rt->input().releaseTextFocus(this);
}

void TextField::OnPointerUp(PointerEvent& e) {
  // Only a tap that ends on the field: a press that slides off it is no tap.
  if (IsInside(e.hitObject, object())) focus();
}

void TextField::OnTextInput(const std::string& typed) {
  size_t room = 0;
  if (maxLength_) {
    size_t length = utf8::Length(text_);
    if (length >= size_t(maxLength_)) return;
    room = size_t(maxLength_) - length;
  }
  std::string added = utf8::Clean(typed, room);
  if (added.empty()) return;
  text_ += added;
  restartBlink();
  changed(true);
}

void TextField::OnEditKey(EditKey key) {
  restartBlink();
  if (key == EditKey::backspace) {
    if (text_.empty()) return;
    utf8::PopBack(text_);
    changed(true);
    return;
  }
  auto listeners = onSubmit;  // a listener may add listeners or close the field's screen
  std::string submitted = text_;
  for (auto& l : listeners) l(submitted);
}

void TextField::OnTextFocusLost() { refresh(); }

void TextField::Awake() {
  ensureLabels();
  refresh();
}

void TextField::OnDisable() {
  blur();
  refresh();
}

void TextField::OnDestroy() { blur(); }

// Only the caret moves on its own; an unfocused field is drawn again when its text or its
// focus changes (the focus check also catches focus taken by another field).
void TextField::Update(float) {
  // The caret blinks on the clock while the field has the focus.
  if (focused()) Runtime::current().requestNextFrame();
  if (focused() || drawnFocused_) refresh();
}

Text* TextField::label() const {
  Object* o = label_.get();
  return o ? o->get<Text>() : nullptr;
}

Text* TextField::placeholderLabel() const {
  Object* o = placeholderLabel_.get();
  return o ? o->get<Text>() : nullptr;
}

void TextField::ensureLabels() {
  if (!label_) label_ = ChildLabel(object(), "Text");
  if (!label_) label_ = MakeLabel(object(), "Text", kTextColor);
  if (!placeholderLabel_) placeholderLabel_ = ChildLabel(object(), "Placeholder");
  if (!placeholderLabel_) placeholderLabel_ = MakeLabel(object(), "Placeholder", kPlaceholderColor);
}

void TextField::changed(bool notify) {
  refresh();
  if (!notify) return;
  auto listeners = onChange;
  std::string now = text_;
  for (auto& l : listeners) l(now);
}

void TextField::restartBlink() { blinkStart_ = Now(); }

void TextField::refresh() {
  bool hasFocus = focused();
  drawnFocused_ = hasFocus;
  if (Object* ring = focusIndicator_.get()) ring->setActive(hasFocus);
  if (Text* p = placeholderLabel()) p->setText(text_.empty() && !hasFocus ? placeholder_ : "");
  Text* t = label();
  if (!t) return;
  bool caretOn = hasFocus && std::fmod(Now() - blinkStart_, kBlinkSeconds) < kBlinkSeconds / 2;
  t->setText(caretOn ? text_ + kCaret : text_);
  // Text too long for the box keeps its end, where the caret is, in view.
  float width = t->object().rect().size().x;
  bool overflows = EstimatedEms(text_ + (hasFocus ? kCaret : "")) * t->fontSize() > width;
  t->setAlignment(overflows ? HAlign::Right : HAlign::Left, t->vAlign());
}

void TextField::load(const Properties& props) {
  if (Object* o = props.object("label")) label_ = o;
  if (Object* o = props.object("placeholderLabel")) placeholderLabel_ = o;
  if (Object* o = props.object("focusIndicator")) focusIndicator_ = o;
  placeholder_ = Tr(props.text("placeholder", placeholder_));
  int max = props.integer("maxLength", maxLength_);
  if (max < 0) log::error("TextField {}: maxLength {} is negative; no limit", object().name(), max);
  setMaxLength(max);
  interactable_ = props.boolean("interactable", interactable_);
  setText(props.text("text", text_));
}

std::unique_ptr<Component> TextField::clone(const std::function<Object*(Object*)>& remap) const {
  // Listeners belong to the code that added them; a clone starts without any.
  auto c = std::make_unique<TextField>();
  c->text_ = text_;
  c->placeholder_ = placeholder_;
  c->maxLength_ = maxLength_;
  c->interactable_ = interactable_;
  c->label_ = label_ ? remap(label_.get()) : nullptr;
  c->placeholderLabel_ = placeholderLabel_ ? remap(placeholderLabel_.get()) : nullptr;
  c->focusIndicator_ = focusIndicator_ ? remap(focusIndicator_.get()) : nullptr;
  return c;
}

}  // namespace platform
