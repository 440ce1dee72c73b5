/*
 * Draws the time bar from a width and a number of seconds handed in through show(), and runs the
 * clock's warning and the rising bonus text. load() looks up the layout's objects; each is checked
 * before use, so a layout without one of them loses just that part. The bar's colour follows the
 * width, while the label is rewritten only when its number or the low state changes. Update()
 * watches for a change of theme, which show() would not notice.
 */
#include "board/time_bar_view.h"

#include <algorithm>
#include <string>

#include "board/effects.h"
#include "persistence/prefs_access.h"
#include "platform/motion.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

namespace board {

using platform::Color;
using platform::Object;

namespace {

constexpr Color kGreen = Color::FromRgb(0x2EC27E);
constexpr Color kAmber = Color::FromRgb(0xFFA62B);
constexpr Color kRed = Color::FromRgb(0xF25F5C);
// The low-time mark of the bar (its last 80 units), where the warning starts.
constexpr float kLowWidth = 80;

// The seconds' colours, dark and light theme, each at least 4.5 : 1 on its background.
constexpr Color kSecondsDark = Color::FromRgb(0xFFFFFF), kSecondsLight = Color::FromRgb(0x1F2233);
constexpr Color kLowDark = Color::FromRgb(0xFF7A77), kLowLight = Color::FromRgb(0xB32F2C);
// "+N s": green with a dark rim on the dark theme, deep green with a light rim on the light.
constexpr Color kBonusDark = Color::FromRgb(0x2EC27E), kBonusLight = Color::FromRgb(0x17693F);
constexpr Color kRimDark = Color::FromRgb(0x14141C, 0.9f), kRimLight = Color::FromRgb(0xFFFFFF, 0.9f);

// The share is clamped, so the result never overshoots either colour, and it is always opaque.
Color Mix(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {platform::Lerp(a.r, b.r, t), platform::Lerp(a.g, b.g, t), platform::Lerp(a.b, b.b, t), 1};
}

// A stored 0 means dark, the reverse of what the key's name suggests.
bool DarkTheme() { return persistence::Get(persistence::keys::isDarkTheme) == 0; }

}  // namespace

// The limits are tested from wide to narrow, and each blend meets its neighbours at the ends.
// Width 148 is (148 - 120) / 56 = 0.5, halfway between amber and green; width 100 is (100 - 80) /
// 40 = 0.5, halfway between red and amber.
Color TimeBarView::ColourFor(float width) {
  constexpr float kGreenDown = 176, kAmberAt = 120;
  if (width >= kGreenDown) return kGreen;
  if (width >= kAmberAt) return Mix(kAmber, kGreen, (width - kAmberAt) / (kGreenDown - kAmberAt));
  if (width > kLowWidth) return Mix(kRed, kAmber, (width - kLowWidth) / (kAmberAt - kLowWidth));
  return kRed;
}

void TimeBarView::load(const platform::Properties& props) {
  if (Object* o = props.object("bar")) bar_ = o->get<platform::Image>();
  clock_ = props.object("clock");
  bonus_ = props.object("bonus");
  if (Object* o = props.object("seconds")) seconds_ = o->get<platform::Text>();
}

void TimeBarView::Update(float) {
  // The theme can change under a running game (the in-game settings).
  if (DarkTheme() != lastThemeDark_) paintSeconds();
}

void TimeBarView::show(float width, int seconds) {
  if (platform::Image* bar = bar_.get()) {
    // Done before the early return below, because the width moves on while the whole seconds stay
    // the same.
    const Color colour = ColourFor(width);
    if (!(bar->color() == colour)) bar->setColor(colour);
  }
  const bool low = width <= kLowWidth;
  // Both are compared because the mark falls inside a second: 80 of 352 units is about 13.6 of 60
  // seconds, so the bar can turn low while the number stays 13. The starting value of -1 lets a
  // first call with 0 through.
  if (seconds == shownSeconds_ && low == low_) return;
  shownSeconds_ = seconds;
  low_ = low;
  if (platform::Text* label = seconds_.get()) label->setText(std::to_string(std::max(0, seconds)) + " s");
  paintSeconds();
}

void TimeBarView::paintSeconds() {
  // Recorded on each repaint, so Update() repaints once per change of theme and not on every
  // frame.
  lastThemeDark_ = DarkTheme();
  if (platform::Text* label = seconds_.get())
    label->setColor(low_ ? (lastThemeDark_ ? kLowDark : kLowLight) : (lastThemeDark_ ? kSecondsDark : kSecondsLight));
}

void TimeBarView::startWarning() {
  Object* clock = clock_.get();
  if (!clock) return;
  namespace tween = platform::tween;
  if (platform::ReducedMotion()) {
    // The clock pulses in place instead of shaking.
    tween::Fade(clock->getOrAdd<platform::FadeGroup>(), 0.35f, 0.5f)
        .setEase(platform::Ease::InOutSine)
        .setLoops(-1, platform::LoopType::Yoyo);
    return;
  }
  // Both tweens loop without end, so the clock keeps moving until stopWarning() kills them.
  tween::ShakeRotation(*clock, 1.0f, 50, 10, 90).setLoops(-1);
  // A heartbeat: up and back twice a second.
  tween::Scale(*clock, 1.18f, 0.25f).setEase(platform::Ease::InOutSine).setLoops(-1, platform::LoopType::Yoyo);
}

void TimeBarView::stopWarning() {
  Object* clock = clock_.get();
  if (!clock) return;
  // Killing comes first, or a running tween would overwrite the resets. It can leave the clock in
  // mid-swing, hence the rotation, scale and alpha set by hand.
  platform::tween::KillTweensOf(*clock);
  clock->rect().setLocalRotation(0);
  clock->rect().setLocalScale(1.0f);
  // The group may not exist, as this class adds it only for the reduced-motion pulse.
  if (auto* group = clock->get<platform::FadeGroup>()) group->setAlpha(1);
}

void TimeBarView::showBonus(int seconds) {
  Object* bonus = bonus_.get();
  if (!bonus || seconds <= 0) return;
  if (auto* label = bonus->getInChildren<platform::Text>(true)) {
    const bool dark = DarkTheme();
    // Text and colours are set before the object turns active, so the previous amount does not
    // flash up.
    label->setText("+" + std::to_string(seconds) + " s");
    label->setColor(dark ? kBonusDark : kBonusLight);
    label->setOutline(label->outline(), dark ? kRimDark : kRimLight);
  }
  bonus->setActive(true);
  if (auto* rise = bonus->get<RiseAndFade>()) rise->play();
}

}  // namespace board
