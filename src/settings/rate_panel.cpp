/*
 * Drives the rating prompt, its star slider and the promotions shown with it. Awake() prepares the
 * stars and promotions; after a short intro, Update() turns the slider's value into lit stars each
 * frame. rateControl watches press and release on the slider and calls GotoHttp() when the choice
 * changed, which may open the store page and then lets the prompt leave. Leaving is a fade or a
 * switch-off followed by a delayed call named "destroy", which OnEnable() cancels if the prompt is
 * opened again in time.
 */
#include "settings/rate_panel.h"

#include <algorithm>
#include <utility>

#include "economy/play_ad_video.h"
#include "platform/i18n.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/gif_player.h"
#include "platform/widgets/image.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/text.h"
#include "promotion/gif_cache.h"
#include "promotion/new_more_game.h"
#include "promotion/parse_xml.h"
#include "shell/audio_manager.h"
#include "shell/game_config.h"
#include "shell/game_controller.h"

namespace settings {

using namespace platform;
using promotion::newMoreGame;
using promotion::ParseXML;
using shell::GameController;

ratePanel* ratePanel::_instance = nullptr;

namespace {

// Card rows are stacked from the top with these margins (layout units).
constexpr float kCardTop = 14, kRowGap = 14, kCardBottom = 30;
// The card grows from this scale when it opens and shrinks back to it when it leaves.
constexpr float kOpenScale = 0.7f;


// The prompt doubles as the exit dialog when it opens over the main menu: neither the
// settings panel nor a gameplay screen is beside it.
bool OpenedOverMainMenu(const Object& prompt) {
  const Object* parent = prompt.parent();
  if (!parent) return true;
  for (size_t i = 0; i < parent->childCount(); ++i) {
    const std::string& name = parent->child(i)->name();
    if (name == "Settings" || name == "GamePlay" || name == "GamePlay_hex" || name == "GamePlay_help") return false;
  }
  return true;
}

// Whether `o` and its parents up to `root` are switched on (the prompt may still be
// waking up, before the flags of the whole tree are settled).
bool ShownWithin(const Object* o, const Object& root) {
  // A missing object counts as not shown. The walk stops before `root`, so the prompt's own flag
  // plays no part.
  if (!o) return false;
  for (; o && o != &root; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

// Null at any step, be it the root, the path or the component, comes back as null, so callers test
// just the result.
template <class T>
T* At(Object* root, const char* path) {
  Object* o = root ? root->find(path) : nullptr;
  return o ? o->get<T>() : nullptr;
}

// Adds the FadeGroup when the object lacks one; null means that the area or the object itself is
// missing.
FadeGroup* GroupAt(Object* area, const char* path) {
  Object* o = area ? area->find(path) : nullptr;
  return o ? &o->getOrAdd<FadeGroup>() : nullptr;
}

bool GifLoaded(Object* area) {
  auto* player = At<GifPlayer>(area, "BoxBG/ShowGif");
  return player && player->frameCount() > 0;
}

// A picture that arrived is shown at full strength (the layout keeps it clear until then).
std::function<void()> MakeOpaqueWhenIn(Image* image) {
  // The picture may arrive after the prompt is gone, so the callback holds a weak reference and
  // does nothing then.
  return [weak = Weak<Image>(image)] {
    if (Image* i = weak.get()) i->setColor(i->color().withAlpha(1));
  };
}

Button& ButtonOn(Object& o, bool pressedLook) {
  // A button the layout already has is returned unchanged, so `pressedLook` matters just for one
  // added here. A press scale of 1 keeps the object at its normal size while pressed.
  if (auto* b = o.get<Button>()) return *b;
  auto* b = o.add<Button>();
  if (!pressedLook) b->load(Properties::FromJsonText(R"({"pressScale": 1})"));
  return *b;
}

// The width of a one-line text in DejaVu Sans, a little generous, so that the scrolling
// description knows where it ends (the core has no font metrics).
float EstimateTextWidth(const std::string& utf8, float fontSize) {
  // Widths are summed in ems: "Go up" gives 4 * 0.62 + 0.32 = 2.8, which at font size 20 makes 56
  // units. A multi-byte character counts once, by its first byte, as a full em.
  float ems = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    ems += c == ' ' ? 0.32f : (c < 0x80 ? 0.62f : 1.0f);
  }
  return ems * fontSize;
}

void ShowInfo(Object& area, const std::string& words) {
  Object* info = area.find("InfoBox/Info");
  Text* text = info ? info->get<Text>() : nullptr;
  if (!text) return;
  text->setText(words);
  RectTransform& r = info->rect();
  // The width follows the words, padding spaces included, and the height stays as the layout set
  // it.
  r.setSizeDelta({EstimateTextWidth(words, text->fontSize()), r.sizeDelta().y});
}

}  // namespace

// ---- star bands and the random pick ----------------------------------------------------

int ratePanel::StarBand(float v) {
  // Maps the slider's value to 0 to 5 stars: 0.3 gives 2, 0.5 gives 3 and 0.7 gives 4. The exact
  // borders 0.45, 0.631 and 0.813 belong to no band and give -1, which callers take as "leave the
  // stars as they are".
  if (v <= 0.068f) return 0;
  if (v <= 0.265f) return 1;
  if (v < 0.45f) return 2;
  if (v > 0.45f && v < 0.631f) return 3;
  if (v > 0.631f && v < 0.813f) return 4;
  if (v > 0.813f) return 5;
  return -1;
}

// Picks without repeats by a partial shuffle: each pick is swapped to the end and the next draw
// stops short of it. With 5 entries and a count of 3, `last` runs 4, 3, 2. A count above the size
// yields every entry once. The caller's list is reordered but loses nothing; distinct picks need
// distinct entries.
std::vector<std::string> ratePanel::GetRandom(int count, std::vector<std::string>& list) {
  std::vector<std::string> picks;
  const int n = int(list.size());
  for (int k = 0; k < count && k < n; ++k) {
    const int last = n - 1 - k;
    const int i = Runtime::current().random().range(0, last + 1);
    picks.push_back(list[size_t(i)]);
    std::swap(list[size_t(i)], list[size_t(last)]);
  }
  return picks;
}

// ---- life cycle ------------------------------------------------------------------------

void ratePanel::load(const Properties& props) {
  std::vector<Object*> stars = props.objects("ShowStar");
  // The slots are fixed in number: surplus layout entries are ignored, and slots without an entry
  // keep what they had.
  for (size_t i = 0; i < ShowStar.size() && i < stars.size(); ++i) ShowStar[i] = stars[i];
  if (Object* o = props.object("slider")) slider = o->get<Slider>();
  OKButton = props.object("OKButton");
  if (Object* o = props.object("panelBg")) panelBg = o->get<Image>();
  panelBgSprites = LoadPictures(props, "panelBgSprites");
  std::vector<Object*> areas = props.objects("mPopularizerArea");
  for (size_t i = 0; i < mPopularizerArea.size() && i < areas.size(); ++i) mPopularizerArea[i] = areas[i];
  card = props.object("card");
  rows.clear();
  for (Object* o : props.objects("rows")) rows.emplace_back(o);
  mCountTime = props.number("mCountTime", mCountTime);
}

void ratePanel::Awake() {
  // A newer prompt replaces an older one.
  if (_instance && _instance != this) Object::Destroy(&_instance->object());
  // Taken over after the older prompt was told to go. If that prompt's OnDestroy() runs later, it
  // finds another instance here and leaves it in place.
  _instance = this;
  // The hooks look up _instance at each call instead of capturing this prompt, so they act on
  // whichever prompt is current.
  GameController::hooks.ratePanel.connect(
      hooks_, [] { return _instance != nullptr; }, [] { return _instance && _instance->object().activeInHierarchy(); },
      [] {
        if (_instance) _instance->closeParentObj();
      });
  bindButtons();
  resetRate();
  // Runs once per prompt. Reopening goes through resetRate() alone, so the promotion buttons do
  // not gather second listeners.
  setUpPromotions();
}

void ratePanel::OnEnable() {
  // Opened again while it was on its way out: it stays, and starts over.
  if (enabledBefore_) {
    CancelInvoke("destroy");
    submitted_ = false;
    resetRate();
  }
  // The first enabling skips the reset above because Awake() has already done it.
  enabledBefore_ = true;
  playOpen();
}

void ratePanel::OnDestroy() {
  hooks_.clear();
  if (_instance == this) _instance = nullptr;
}

void ratePanel::bindButtons() {
  if (Object* close = object().findDeep("btn_close"))
    ButtonOn(*close, true).addListener([this] { closeParentObj(); });
  if (Object* ok = OKButton.get()) ButtonOn(*ok, true).addListener([this] { exitFunction(); });
}

// ---- mode, stars and the intro ---------------------------------------------------------

void ratePanel::resetRate() {
  // Decided anew on each reset, since the prompt may be reopened beside other screens. It selects
  // the second background and shows the OK button, which quits the app.
  ifExit = OpenedOverMainMenu(object());
  ShowPictureOfTwo(panelBg.get(), panelBgSprites, ifExit ? 1 : 0);
  if (Object* ok = OKButton.get()) ok->setActive(ifExit);

  for (auto& star : ShowStar)
    if (Object* s = star.get()) s->setActive(false);
  Starnum = 5;
  // Clears the band counters, so the first band seen after the intro lights its stars even if it
  // was the last one before.
  times.fill(0);
  isStartAni = true;
  // An intro still running from an earlier opening would light stars alongside the new one, so it
  // is stopped first.
  if (introRoutine_) StopRoutine(introRoutine_);
  introRoutine_ = StartRoutine(intro());
  fitCard();
}

// Lights the stars one by one for 5 * 0.1 seconds, holds 0.2, then clears them and frees the
// slider at 0. isStartAni stays set for another 0.5 seconds, so Update() begins to follow the
// slider about 1.2 seconds after the start. The waits use unscaled time and do not depend on the
// game's time scale.
Routine ratePanel::intro() {
  if (Slider* s = slider.get()) s->setInteractable(false);
  for (int n = 1; n <= 5; ++n) {
    co_await UnscaledSeconds(0.1f);
    ShowStars(n);
  }
  co_await UnscaledSeconds(0.2f);
  ShowStars(0);
  if (Slider* s = slider.get()) {
    s->setInteractable(true);
    s->setValue(0);
  }
  co_await UnscaledSeconds(0.5f);
  isStartAni = false;
}

void ratePanel::ShowStars(int n) {
  for (int i = 0; i < int(ShowStar.size()); ++i) {
    Object* star = ShowStar[size_t(i)].get();
    if (!star) continue;
    const bool lit = i < n;
    // Tested before setActive() below, so a star that is already lit does not pop again.
    if (lit && !star->activeSelf()) {
      // Each star pops in as it lights.
      tween::KillTweensOf(*star);
      tween::Scale(*star, 1.0f, 0.2f).setFrom(0.4f).setEase(Ease::OutBack).setUnscaled();
    }
    star->setActive(lit);
  }
  // Starnum is what GotoHttp() and rateControl read, so it is kept in step with the stars here.
  Starnum = n;
}

void ratePanel::Update(float) {
  if (IsPlay) {
    mTime += Runtime::current().clock().unscaledDeltaTime;
    // mTime runs just while a single promotion is playing, and each time it passes mCountTime the
    // picture and the GIF trade places.
    if (mTime > mCountTime) {
      swapPictureAndGif();
      mTime = 0;
    }
  }
  revealLoadedGifs();
  if (isStartAni) return;

  Slider* s = slider.get();
  if (!s) return;
  const int band = StarBand(s->value());
  if (band == 0) {
    ShowStars(0);
    times.fill(0);
    return;
  }
  // On a border value the counters and stars of the previous frame stay.
  if (band < 0) return;
  // times counts the frames spent in the current band, and leaving a band clears its counter.
  // Moving from 0.3 to 0.5 clears band 2 and takes band 3 to 1, which calls ShowStars(3) once;
  // later frames in that band do nothing more.
  for (size_t i = 0; i < times.size(); ++i)
    if (int(i) != band) times[i] = 0;
  times[size_t(band)] += 1;
  if (times[size_t(band)] == 1) ShowStars(band);
}

// ---- submitting and leaving ------------------------------------------------------------

void ratePanel::GotoHttp() {
  // A prompt counts one submission; OnEnable() allows another when it is reopened.
  if (submitted_) return;
  submitted_ = true;
  // Once this is false, setUpPromotions() of a later prompt may choose the three-promotion layout.
  if (auto* pacing = economy::PlayADVideo::_instance) pacing->isFirstRate = false;
  // Four or five stars open the app's store page; three or fewer just let the prompt leave.
  if (Starnum > 3) newMoreGame::Application_link(shell::Config().appPackageName, promotion::kMarketPackage);
  if (Slider* s = slider.get()) s->setInteractable(false);
  PlayExit();
  // Longer than the 0.25 second exit animation, so the fade can finish before the object goes.
  destroyIn(0.3f);
}

void ratePanel::closeParentObj() {
  shell::PlayButtonClick();
  // Vanishes at once, without the exit animation; only the destruction waits.
  object().setActive(false);
  destroyIn(0.2f);
}

void ratePanel::exitFunction() {
  shell::PlayButtonClick();
  // The page is closed in the analytics before the quit is requested, while the app is still
  // running.
  Analytics().pageEnd("玩家在线时长");
  Runtime::current().requestQuit();
}

void ratePanel::destroyIn(float seconds) {
  // The name is the handle by which OnEnable() calls the destruction off.
  Invoke("destroy", seconds, [this] { Object::Destroy(&object()); });
}

void ratePanel::playOpen() {
  // Undoes what PlayExit() left behind: the leaving mark and the switched-off taps, along with any
  // exit tween still running.
  leaving_ = false;
  if (auto* group = object().get<FadeGroup>()) {
    group->setInteractable(true);
    tween::KillTweensOf(object());
    tween::Fade(*group, 1, 0.2f).setFrom(0.0f).setUnscaled();
  }
  if (Object* c = card.get()) {
    tween::KillTweensOf(*c);
    tween::Scale(*c, 1.0f, 0.3f).setFrom(kOpenScale).setEase(Ease::OutBack).setUnscaled();
  }
}

void ratePanel::PlayExit() {
  // A second call while leaving would restart the animation, so it is ignored.
  if (leaving_) return;
  leaving_ = true;
  if (auto* group = object().get<FadeGroup>()) {
    group->setInteractable(false);  // nothing more to tap on a prompt that is leaving
    tween::KillTweensOf(object());
    tween::Fade(*group, 0, 0.25f).setUnscaled();
  }
  if (Object* c = card.get()) {
    tween::KillTweensOf(*c);
    tween::Scale(*c, kOpenScale, 0.25f).setEase(Ease::InBack).setUnscaled();
  }
}

// ---- promotions ------------------------------------------------------------------------

void ratePanel::setUpPromotions() {
  // The three-promotion layout needs a visible quit button, an earlier rating and at least one
  // catalogue entry; failing one of these, the stars stay.
  const bool quitShown = ShownWithin(object().findDeep("btn_quit"), object());
  const bool rated = economy::PlayADVideo::_instance && !economy::PlayADVideo::_instance->isFirstRate;
  ParseXML* catalogue = ParseXML::Find();
  const int entries = catalogue ? catalogue->GetDicXMLCount() : 0;

  // With nothing to advertise the exit dialog keeps its stars.
  if (!quitShown || !rated || entries == 0) {
    // Here the first area alone may show, and just when the catalogue has something to offer.
    for (size_t i = 0; i < mPopularizerArea.size(); ++i)
      if (Object* area = mPopularizerArea[i].get()) area->setActive(i == 0 && entries > 0);
    fitCard();
    // If the area was switched off above, the delayed call finds it inactive and returns.
    Invoke("promotion", 0.25f, [this] { showSinglePromotion(); });
    return;
  }

  for (const char* name : {"Slider", "Star", "txt_tip"})
    if (Object* o = object().findDeep(name)) o->setActive(false);
  if (Object* title = object().findDeep("txt_title"))
    if (auto* text = title->get<Text>()) text->setText(platform::Tr("Before you go"));
  std::vector<std::string> picks = GetRandom(3, catalogue->GetDicXMLList());
  for (size_t i = 0; i < mPopularizerArea.size(); ++i) {
    Object* area = mPopularizerArea[i].get();
    if (!area) continue;
    // With fewer than three entries the surplus areas are switched off, and fitCard() below then
    // closes the gaps.
    area->setActive(i < picks.size());
    if (i >= picks.size()) continue;
    const std::string package = picks[i];
    fillArea(*area, package);
    // The trailing spaces widen the scrolling text: by the estimate above, 66 * 0.32 = 21.12 ems,
    // or about 422 units at font size 20.
    ShowInfo(*area, catalogue->GetDataFormDic(package, "info").value_or("") + std::string(66, ' '));
    auto open = [this, package] {
      // The area and its install button share this handler, so the test keeps one visit to the
      // store per showing even if both are pressed.
      if (leaving_) return;
      shell::PlayButtonClick();
      newMoreGame::Application_link(package, promotion::kMarketPackage);
      PlayExit();
      destroyIn(0.5f);
    };
    if (Object* install = area->find("InstallBtn")) ButtonOn(*install, true).addListener(open);
    ButtonOn(*area, false).addListener(open);
  }
  fitCard();
}

void ratePanel::showSinglePromotion() {
  Object* area = mPopularizerArea[0].get();
  if (!area || !area->activeSelf()) return;
  newMoreGame* link = newMoreGame::instance.get();
  Image* icon = At<Image>(area, "BoxBG/Image");
  const std::string package =
      link ? link->ShowOneAdInfo(icon, At<Text>(area, "title"), MakeOpaqueWhenIn(icon)) : std::string();
  // No package means nothing to advertise, so the area goes and the card closes up around the
  // remaining rows.
  if (package.empty()) {
    if (!link) log::error("rating prompt: no store link to pick a promotion");
    area->setActive(false);
    fitCard();
    return;
  }
  if (ParseXML* catalogue = ParseXML::Find()) {
    if (Object* gif = area->find("BoxBG/ShowGif")) promotion::LoadGif(*gif, catalogue->GetAppGifUrl(package), true, package);
    if (auto* banner = area->get<Image>())
      catalogue->DownLoadImage(banner, package, "icon_bannerPath", MakeOpaqueWhenIn(banner));
    ShowInfo(*area, std::string(76, ' ') + catalogue->GetDataFormDic(package, "info").value_or("") +
                        std::string(75, ' '));
  }
  // Unlike the handlers of the three-promotion layout, this one leaves the prompt open, so the
  // player can still rate.
  auto open = [package] {
    shell::PlayButtonClick();
    newMoreGame::Application_link(package, promotion::kMarketPackage);
  };
  if (Object* install = area->find("InstallBtn")) ButtonOn(*install, true).addListener(open);
  ButtonOn(*area, false).addListener(open);
  // Lets Update() start alternating picture and GIF, with a full interval for the picture first.
  IsPlay = true;
  mTime = 0;
}

// Icon, GIF, title and banner of one of the three areas.
void ratePanel::fillArea(Object& area, const std::string& package) {
  ParseXML* catalogue = ParseXML::Find();
  if (!catalogue) return;
  Image* icon = At<Image>(&area, "BoxBG/Image");
  catalogue->DownLoadImage(icon, package, "icon_imagePath", MakeOpaqueWhenIn(icon));
  if (Object* gif = area.find("BoxBG/ShowGif")) promotion::LoadGif(*gif, catalogue->GetAppGifUrl(package), true, package);
  if (Text* title = At<Text>(&area, "title")) title->setText(catalogue->GetDataFormDic(package, "title").value_or(""));
  if (auto* banner = area.get<Image>())
    catalogue->DownLoadImage(banner, package, "icon_bannerPath", MakeOpaqueWhenIn(banner));
}

void ratePanel::swapPictureAndGif() {
  Object* area = mPopularizerArea[0].get();
  FadeGroup* picture = GroupAt(area, "BoxBG/Image");
  FadeGroup* gif = GroupAt(area, "BoxBG/ShowGif");
  if (!picture || !gif) return;
  // Turns to the GIF just when the picture is the visible one and the frames are in. Otherwise the
  // picture fades to 1, so a GIF that has not loaded leaves the still picture showing.
  const bool toGif = picture->alpha() >= 0.5f && GifLoaded(area);
  tween::Fade(*picture, toGif ? 0.0f : 1.0f, 0.3f).setUnscaled();
  tween::Fade(*gif, toGif ? 1.0f : 0.0f, 0.3f).setUnscaled();
}

// A GIF shows once its frames are in; until then its area shows the still picture.
void ratePanel::revealLoadedGifs() {
  for (auto& a : mPopularizerArea) {
    Object* area = a.get();
    if (!area || !area->activeSelf()) continue;
    auto* gifImage = At<Image>(area, "BoxBG/ShowGif");
    if (GifLoaded(area)) {
      // This is the image's own alpha, lifted once the frames are in. Which of the two is seen is
      // set apart from it, by the fade groups that swapPictureAndGif() moves.
      if (gifImage && gifImage->alpha() < 1) gifImage->setAlpha(1);
      continue;
    }
    FadeGroup* picture = GroupAt(area, "BoxBG/Image");
    FadeGroup* gif = GroupAt(area, "BoxBG/ShowGif");
    // A picture left dim without a loaded GIF would leave the box empty, so it is restored. While
    // a fade is running it is left alone, or the value would fight the tween.
    if (picture && gif && picture->alpha() < 1 && !tween::IsTweening(picture->object())) {
      picture->setAlpha(1);
      gif->setAlpha(0);
    }
  }
}

// Stacks the rows that are shown from the top of the card and fits the card around them.
void ratePanel::fitCard() {
  Object* c = card.get();
  if (!c) return;
  // Rows of 100, 60 and 40 give 14 + 30 + 200 + 2 * 14 = 272. The first top edge is 136 - 14 =
  // 122, so the row centres fall at 72, -22 and -86, and the last row ends at -106, which is 30
  // above the card's bottom edge at -136.
  float height = kCardTop + kCardBottom;
  int shown = 0;
  for (auto& row : rows)
    if (row && row->activeSelf()) {
      height += row->rect().sizeDelta().y;
      ++shown;
    }
  // Gaps lie between rows, so one row alone adds none.
  if (shown > 1) height += kRowGap * float(shown - 1);
  c->rect().setSizeDelta({c->rect().sizeDelta().x, height});

  float top = height / 2 - kCardTop;
  for (auto& row : rows) {
    Object* o = row.get();
    if (!o || !o->activeSelf()) continue;
    const float h = o->rect().sizeDelta().y;
    o->rect().setAnchoredPosition({o->rect().anchoredPosition().x, top - h / 2});
    top -= h + kRowGap;
  }
}

// ---- the slider ------------------------------------------------------------------------

Slider* rateControl::slider() const { return object().get<Slider>(); }

void rateControl::Awake() {
  Slider* s = slider();
  if (!s) {
    log::error("rateControl on \"{}\": no slider", object().path());
    return;
  }
  s->addPointerDownListener([this] { OnPointerDown(); });
  s->addPointerUpListener([this] { OnPointerUp(); });
}

void rateControl::OnPointerDown() {
  Slider* s = slider();
  ratePanel* panel = object().getInParent<ratePanel>();
  if (!s || !panel) return;
  // Remembers the value and the stars at the press, for OnPointerUp() to compare with.
  currentValue = s->value();
  starNum = panel->Starnum;
}

void rateControl::OnPointerUp() {
  Slider* s = slider();
  ratePanel* panel = object().getInParent<ratePanel>();
  if (!s || !panel) return;
  const int band = ratePanel::StarBand(s->value());
  // Must come before GotoHttp(), which reads Starnum: the release may arrive before Update() has
  // seen the final value.
  if (band >= 0) panel->ShowStars(band);
  // A press that changes neither the value nor the stars submits nothing. Pressed at 0.5 with
  // three stars lit and released at 0.7, it lights four, and the changed value submits them.
  if (s->value() != currentValue || panel->Starnum != starNum) panel->GotoHttp();
}

}  // namespace settings
