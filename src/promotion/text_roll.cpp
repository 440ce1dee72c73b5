/*
 * Runs a text sideways through a scroll view and, once it has run out, starts it over or passes
 * the turn to a neighbouring area. Awake looks up the widgets through the parent object, OnEnable
 * puts them into the starting state, and Update moves the text until the view reports its end. The
 * turn passes by switching the next area's object on and this one off, so OnEnable is what
 * prepares each new run.
 */
#include "promotion/text_roll.h"

#include <array>
#include <string>

#include "economy/play_ad_video.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/scroll_view.h"

namespace promotion {

using namespace platform;

namespace {

constexpr std::array<const char*, 3> kAreas = {"PopularizeArea", "PopularizeArea_second", "PopularizeArea_third"};

// Adds a FadeGroup where the object has none, so the layout need not carry one; a missing object
// gives null.
FadeGroup* GroupAt(Object* area, const char* path) {
  Object* o = area ? area->find(path) : nullptr;
  return o ? &o->getOrAdd<FadeGroup>() : nullptr;
}

}  // namespace

void mTextRoll::load(const Properties& props) { MoveSpeed = props.number("MoveSpeed", MoveSpeed); }

void mTextRoll::Awake() {
  Object* area = object().parent();
  Object* box = area ? area->find("InfoBox") : nullptr;
  if (box) mRect = box->get<ScrollView>();
  if (!mRect) {
    log::error("text roll on \"{}\": no scroll view \"InfoBox\" beside it", object().path());
  } else {
    InfoRect = box->findDeep("Info");
    if (!InfoRect) log::error("text roll on \"{}\": \"InfoBox\" has no \"Info\"", object().path());
    mRect->setHorizontalNormalizedPosition(0);
  }
  mImage = GroupAt(area, "BoxBG/Image");
  mShowGif = GroupAt(area, "BoxBG/ShowGif");
}

void mTextRoll::OnEnable() {
  if (FadeGroup* image = mImage.get()) image->setAlpha(0);
  if (FadeGroup* gif = mShowGif.get()) gif->setAlpha(1);
  if (ScrollView* view = mRect.get()) view->setHorizontalNormalizedPosition(0);
}

void mTextRoll::Update(float) {
  ScrollView* view = mRect.get();
  Object* info = InfoRect.get();
  if (!view || !info) return;
  // A fixed step per frame, as the text was timed on the phone.
  info->rect().setAnchoredPosition(info->rect().anchoredPosition() - Vec2{MoveSpeed, 0});
  // A position above 1 means the text has scrolled past its end; until then the frame is done.
  if (view->normalizedPosition().x <= 1) return;
  view->setHorizontalNormalizedPosition(0);
  if (threeAreas()) handOver();
}

// Looks up through the ancestors for "ResUs"; the first one found decides, and without one the
// text simply repeats.
bool mTextRoll::threeAreas() const {
  const economy::PlayADVideo* pacing = economy::PlayADVideo::_instance;
  if (!pacing || pacing->isFirstRate) return false;
  for (const Object* o = object().parent(); o; o = o->parent()) {
    if (o->name() != "ResUs") continue;
    const Object* quit = o->findDeep("btn_quit");
    return quit && quit->activeInHierarchy();
  }
  return false;
}

void mTextRoll::handOver() {
  Object* area = object().parent();
  Object* row = area ? area->parent() : nullptr;
  if (!row) return;
  size_t next = 0;
  // The remainder wraps the turn: index 2 gives (2 + 1) % 3 = 0, the first area. A name not in the
  // list also leaves 0.
  for (size_t i = 0; i < kAreas.size(); ++i)
    if (area->name() == kAreas[i]) next = (i + 1) % kAreas.size();
  Object* nextArea = row->find(kAreas[next]);
  Object* nextRoll = nextArea ? nextArea->find("TextRoll") : nullptr;
  // Leaving here changes nothing, so this area keeps running from the rewound position.
  if (!nextRoll || nextRoll == &object()) {
    log::error("text roll: no \"{}/TextRoll\" to hand over to", kAreas[next]);
    return;
  }
  nextRoll->setActive(true);
  if (FadeGroup* image = mImage.get()) image->setAlpha(1);
  if (FadeGroup* gif = mShowGif.get()) gif->setAlpha(0);
  object().setActive(false);
}

}  // namespace promotion
