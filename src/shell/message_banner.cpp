#include "shell/message_banner.h"

#include <cmath>
#include <optional>

#include "platform/i18n.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

namespace shell {

using namespace platform;

MessageBanner* MessageBanner::instance = nullptr;

namespace {

constexpr Vec2 kSize{560, 120};
// Where the message shows (canvas units from the centre, y up): low on the screen, or over
// the upper half when the player's last press was there, so the message never covers the
// button that raised it.
constexpr float kLowY = -260, kHighY = 200;

float BannerY() {
  const std::optional<Vec2> press = Runtime::current().input().lastPressCanvas();
  const float clearance = kSize.y / 2 + 40;
  return press && std::abs(press->y - kLowY) < clearance ? kHighY : kLowY;
}

Image* AddImage(Object& o, const char* sprite, Color color) {
  auto* image = o.add<Image>();
  image->setSprite(sprite);
  image->setType(ImageType::Sliced);
  image->setColor(color);
  image->setRaycastTarget(false);
  return image;
}

}  // namespace

MessageBanner* MessageBanner::Show(const std::string& text) {
  if (instance) Object::Destroy(&instance->object());

  Object* root = Object::Create("MessageBanner", &Runtime::current().root());
  root->rect().setSizeDelta(kSize);
  root->rect().setLocalPosition({0, BannerY()});
  root->rect().setLocalScale(0.3f);

  Object* shadow = Object::Create("shadow", root);
  shadow->rect().setSizeDelta(kSize + Vec2{32, 32});
  shadow->rect().setLocalPosition({0, -6});
  AddImage(*shadow, "ui/panel_shadow", Color::FromRgb(0x000000, 0.55f));

  Object* panel = Object::Create("panel", root);
  panel->rect().setSizeDelta(kSize);
  // Darker than every panel, so the message stands apart from what it covers.
  AddImage(*panel, "ui/panel", Color::FromRgb(0x0E1019, 0.96f));

  Object* label = Object::Create("txt_message", root);
  label->rect().setSizeDelta(kSize - Vec2{40, 16});
  auto* t = label->add<Text>();
  t->setText(platform::Tr(text));  // callers pass the English text
  t->setFontSize(30);
  t->setBold(true);
  t->setColor(Color::White());

  auto* banner = root->add<MessageBanner>();
  banner->text_ = text;
  instance = banner;
  return banner;
}

void MessageBanner::Start() {
  Object& o = object();
  // Unscaled, so the message also plays over a paused game.
  Sequence s = tween::NewSequence(&o);
  s.append(tween::Scale(o, 1.0f, 0.5f).setEase(Ease::OutBack))
      .appendInterval(1.0f)
      .append(tween::Scale(o, 0.0f, 0.3f).setEase(Ease::InBack))
      .appendCallback([&o] { Object::Destroy(&o); });
  s.setUnscaled();
}

void MessageBanner::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace shell
