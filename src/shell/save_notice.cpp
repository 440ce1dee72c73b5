/*
 * Warns the player when saving has been failing for a while. Update polls the preferences each
 * frame and times the trouble, then calls show or hide when the state has to change. The panel is
 * built on first need, then kept and reused, with shown_ telling the fades which state is wanted.
 * Timing and tweens use unscaled time, so a paused game doesn't hold the notice back.
 */
#include "shell/save_notice.h"

#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

namespace shell {

using namespace platform;

namespace {

constexpr Vec2 kSize{640, 104};
// The panel's centre, with y up from the canvas centre: 640 - 24 - 52 = 564, which puts its upper
// edge at 616.
constexpr float kTop = 640 - 24 - kSize.y / 2;  // just below the canvas's top edge
constexpr float kFadeSeconds = 0.25f;
constexpr Color kAmber = Color::FromRgb(0xFFD23F);

Image* AddImage(Object& o, const char* sprite, Color color, bool sliced) {
  auto* image = o.add<Image>();
  image->setSprite(sprite);
  if (sliced) image->setType(ImageType::Sliced);
  image->setColor(color);
  image->setRaycastTarget(false);
  return image;
}

Text* AddText(Object& o, const std::string& text, float size, bool bold, Color color) {
  auto* t = o.add<Text>();
  t->setText(text);
  t->setFontSize(size);
  t->setBold(bold);
  t->setColor(color);
  t->setRaycastTarget(false);
  return t;
}

}  // namespace

// Builds the panel inactive and at alpha 0, so the first show() fades it in from nothing. It hangs
// under the runtime root, not under this component's object.
Object& SaveNotice::makePanel() {
  Object* root = Object::Create("SaveNotice", &Runtime::current().root());
  root->rect().setSizeDelta(kSize);
  root->rect().setLocalPosition({0, kTop});
  auto* group = root->add<FadeGroup>();
  group->setBlocksTouches(false);
  group->setInteractable(false);
  group->setAlpha(0);

  Object* shadow = Object::Create("shadow", root);
  shadow->rect().setSizeDelta(kSize + Vec2{32, 32});
  shadow->rect().setLocalPosition({0, -6});
  AddImage(*shadow, "ui/panel_shadow", Color::FromRgb(0x000000, 0.55f), true);
  Object* card = Object::Create("panel", root);
  card->rect().setSizeDelta(kSize);
  AddImage(*card, "ui/panel", Color::FromRgb(0x0E1019, 0.96f), true);

  // A round amber sign with "!" at the left, the two lines beside it.
  Object* sign = Object::Create("img_warning", root);
  sign->rect().setSizeDelta({60, 60});
  sign->rect().setLocalPosition({-kSize.x / 2 + 52, 0});
  AddImage(*sign, "ui/circle", kAmber, false);
  Object* mark = Object::Create("txt_mark", sign);
  mark->rect().setSizeDelta({60, 60});
  AddText(*mark, "!", 40, true, Color::FromRgb(0x1B1D2A));

  Object* title = Object::Create("txt_title", root);
  title->rect().setSizeDelta({kSize.x - 120, 40});
  title->rect().setLocalPosition({36, 20});
  AddText(*title, kTitle, 30, true, Color::White());
  Object* detail = Object::Create("txt_detail", root);
  detail->rect().setSizeDelta({kSize.x - 120, 32});
  detail->rect().setLocalPosition({36, -22});
  AddText(*detail, kDetail, 20, false, Color::FromRgb(0xC9CCD6));

  root->setActive(false);
  panel_ = root;
  return *root;
}

void SaveNotice::Update(float) {
  Runtime& rt = Runtime::current();
  const float now = rt.unscaledTime();
  if (rt.prefs().savesWork()) {
    // -1 means no trouble is being timed. One working frame resets it, so only an unbroken failure
    // of kDelaySeconds brings the notice up.
    troubleSince_ = -1;
    if (shown_) hide();
    return;
  }
  if (troubleSince_ < 0) troubleSince_ = now;
  if (!shown_ && now - troubleSince_ >= kDelaySeconds) show();
  // Screens opened later must not cover it.
  if (shown_)
    if (Object* p = panel_.get()) p->setAsLastSibling();
}

void SaveNotice::show() {
  shown_ = true;
  Object& p = panel_ ? *panel_.get() : makePanel();
  p.setActive(true);
  p.setAsLastSibling();
  // A fade-out from hide() may still be running and would pull alpha back towards 0 against the
  // new fade.
  tween::KillTweensOf(p);
  p.rect().setLocalScale(0.9f);
  tween::Scale(p, 1.0f, kFadeSeconds).setEase(Ease::OutBack).setUnscaled();
  if (auto* group = p.get<FadeGroup>()) tween::Fade(*group, 1, kFadeSeconds).setUnscaled();
}

void SaveNotice::hide() {
  shown_ = false;
  Object* p = panel_.get();
  if (!p) return;
  tween::KillTweensOf(*p);
  Weak<Object> weak = p;
  if (auto* group = p->get<FadeGroup>())
    tween::Fade(*group, 0, kFadeSeconds).setEase(Ease::InBack).setUnscaled().onComplete([this, weak] {
      // Deactivates only if the notice is still unwanted when the fade ends; the weak reference
      // covers a panel destroyed meanwhile.
      if (Object* o = weak.get(); o && !shown_) o->setActive(false);
    });
  else
    p->setActive(false);
}

void SaveNotice::OnDestroy() {
  // The panel is no child of this object, so it has to be destroyed explicitly.
  if (Object* p = panel_.get()) Object::Destroy(p);
}

}  // namespace shell
