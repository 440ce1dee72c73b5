/*
 * Runs the shop panel: it sells reset and scissor props for coins, grants them for watched videos
 * and shows the outcome in a popup. load collects the layout references and the button wiring,
 * Awake turns the wiring into listeners and fills the hooks of other screens, and Start settles
 * the daily video allowance. Balance, stock and allowance live in the persistent store, and the
 * fields only mirror them. A purchase runs straight from the click, while a video reward comes in
 * through addProp, which moves it to the main thread.
 */
#include "economy/shop_script.h"

#include <algorithm>

#include "board/game_play.h"
#include "persistence/amounts.h"
#include "persistence/prefs_access.h"
#include "platform/i18n.h"
#include "platform/log.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/services/analytics.h"
#include "platform/services/calendar.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"
#include "shell/message_banner.h"

namespace economy {

using platform::Object;
using platform::Vec2;
namespace keys = persistence::keys;
namespace tween = platform::tween;

ShopScript* ShopScript::instance = nullptr;
platform::HookSlot<void(std::function<void()>)> ShopScript::showRewardVideo;
platform::HookSlot<bool()> ShopScript::isFacebookState;
platform::HookSlot<void(const std::map<std::string, int>&, bool)> ShopScript::updateUserInfo;

namespace {

constexpr float kHideSeconds = 0.6f;
constexpr float kHideRise = 300;
// A popup lasts 2.9 s in all: 0.7 s fading in, 1.5 s held and 0.7 s fading out.
constexpr float kPopFadeSeconds = 0.7f;
constexpr float kPopHoldSeconds = 1.5f;
constexpr float kDisabledAlpha = 0.4f;


// Gives null both when the layout has no such object and when the object lacks the component, so a
// missing entry leaves the reference empty and the code using it has to check.
template <class T>
T* ComponentAt(const platform::Properties& props, const char* key) {
  Object* o = props.object(key);
  return o ? o->get<T>() : nullptr;
}

void SetLabel(platform::Text* label, const std::string& text) {
  if (label) label->setText(text);
}

// Ties the name of a button object to a prop and to an index shared by kPropsInPack and
// kPriceOfPack. For example "scissor10" has index 1, which means 10 scissors for 350 coins.
// Renaming the button in the layout breaks the match.
struct Pack {
  const char* button;
  bool scissor;
  int index;
};
constexpr Pack kPacks[] = {{"reset5", false, 0},   {"reset10", false, 1},   {"reset20", false, 2},
                           {"scissor5", true, 0}, {"scissor10", true, 1}, {"scissor20", true, 2}};

const char* ItemName(bool scissor) { return scissor ? "propScissor" : "propReset"; }

void SetCover(platform::Button* tab, bool shown) {
  if (!tab) return;
  if (Object* cover = tab->object().find("img_cover")) cover->setActive(shown);
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------

void ShopScript::load(const platform::Properties& props) {
  txt_coins = ComponentAt<platform::Text>(props, "txt_coins");
  firstItemReset = ComponentAt<platform::Text>(props, "firstItemReset");
  firstItemScissor = ComponentAt<platform::Text>(props, "firstItemScissor");
  btn_firstItemReset = ComponentAt<platform::Button>(props, "btn_firstItemReset");
  btn_firstItemScissor = ComponentAt<platform::Button>(props, "btn_firstItemScissor");
  scroll_Props = props.object("scroll_Props");
  scroll_Coins = props.object("scroll_Coins");
  clickToProps = ComponentAt<platform::Button>(props, "clickToProps");
  clickToCoins = ComponentAt<platform::Button>(props, "clickToCoins");
  tipOfProps = props.object("tipOfProps");
  detailOfPropTip = ComponentAt<platform::Text>(props, "detailOfPropTip");
  const auto images = props.objects("propsImg");
  // The shorter of the two lists sets the limit, so extra layout entries are ignored and missing
  // ones leave the slot empty.
  for (size_t i = 0; i < propsImg.size() && i < images.size(); ++i) propsImg[i] = images[i];
  const auto backgrounds = props.groups("propBg");
  for (size_t i = 0; i < propBg.size() && i < backgrounds.size(); ++i) {
    // The current value is passed as the fallback, so a group that names only a sprite or only a
    // color keeps the default for the other.
    propBg[i].sprite = backgrounds[i].text("sprite", propBg[i].sprite);
    propBg[i].color = backgrounds[i].color("color", propBg[i].color);
  }
  imgPanel = ComponentAt<platform::Image>(props, "imgPanel");
  pop_tip = props.object("pop_tip");
  coinsActionTemplate = props.object("coinsActionTemplate");
  SFX_PurchaseSuccess = props.text("SFX_PurchaseSuccess", SFX_PurchaseSuccess);

  // Emptied first so that loading again does not collect the same buttons twice, which would give
  // them two listeners in Awake.
  buttons_.clear();
  const platform::Properties wiring = props.group("buttons");
  for (const std::string& operation : wiring.keys())
    for (Object* button : wiring.objects(operation)) buttons_[operation].push_back(button);
}

void ShopScript::Awake() {
  if (instance && instance != this) {
    platform::log::info("a new shop replaces the old one");
    // The old shop's OnDestroy clears instance only if it still points at that shop, so the new
    // pointer set below survives whether the destruction happens at once or later.
    Object::Destroy(&instance->object());
  }
  instance = this;
  // Remembered before any popup has moved: placePopup shifts the object over a section and needs
  // this place to return to.
  if (Object* pop = pop_tip.get()) popRest_ = pop->rect().localPosition();

  using Operation = void (ShopScript::*)(const Object&);
  // These operations take the clicked object, so they share one table of member pointers. hideShop
  // and changePartsOfShop take no argument and are matched by name in the loop instead.
  const std::map<std::string, Operation> operations = {
      {"clickToBuyProps", &ShopScript::clickToBuyProps},
      {"watchVideoToGetProp", &ShopScript::watchVideoToGetProp},
      {"openTip", &ShopScript::openTip},
      {"closeParentObject", &ShopScript::closeParentObject},
      {"closeGrandpaObject", &ShopScript::closeGrandpaObject},
  };
  for (auto& [name, list] : buttons_) {
    for (auto& ref : list) {
      Object* o = ref.get();
      auto* button = o ? o->get<platform::Button>() : nullptr;
      if (!button) {
        platform::log::error("shop: \"{}\" wiring names an object without a button", name);
        continue;
      }
      if (name == "hideShop") {
        button->addListener([this] { hideShop(); });
      } else if (name == "changePartsOfShop") {
        button->addListener([this] { changePartsOfShop(); });
      } else if (auto it = operations.find(name); it != operations.end()) {
        // The listener captures the button's own object as a raw pointer; it belongs to the button
        // on that same object, so the two go together.
        button->addListener([this, o, op = it->second] { (this->*op)(*o); });
      } else {
        platform::log::error("shop: no operation \"{}\" for button {}", name, o->name());
      }
    }
  }
  installHooks();
}

void ShopScript::Start() {
  SetLabel(txt_coins.get(), platform::GroupedNumber(persistence::GetAmount(strpp_MyCoins)));

  // The allowance is renewed here only, so a run that crosses midnight keeps the old
  // day's allowance until the next start.
  const std::string today = platform::ShortDateText(platform::Today());
  const std::string lastDay = persistence::Get(keys::lastCheckDay);
  // The default value means that no day was ever stored, which counts as a new day. On the same
  // day a stored 2 stays 2; on any other date the allowance goes back to 5, even if the clock was
  // moved backwards.
  if (lastDay != keys::lastCheckDay.defaultValue && lastDay == today) {
    videoTimesFree = persistence::Get(keys::videoTimesFree);
    if (videoTimesFree <= 0) setFreeVideosOpen(false);
  } else {
    persistence::Set(keys::lastCheckDay, today);
    videoTimesFree = kDailyFreeVideos;
    persistence::Set(keys::videoTimesFree, kDailyFreeVideos);
    setFreeVideosOpen(true);
  }
  showAllowance();

  CountOfResetProp = persistence::GetAmount(strpp_CountReset);
  CountOfScissorProp = persistence::GetAmount(strpp_CountScissor);
}

void ShopScript::OnDestroy() {
  // Dropping the connections empties the slots this shop filled, so the other screens stop calling
  // into it.
  hooks_.clear();
  if (instance == this) instance = nullptr;
}

// The callbacks reach the shop through instance rather than a captured this, so they act on
// whichever shop is current and do nothing when there is none.
void ShopScript::installHooks() {
  // The back key: the tip closes first, then the shop.
  shell::GameController::hooks.shop.connect(
      hooks_, [] { return instance != nullptr; },
      [] { return instance && instance->object().activeInHierarchy() && !instance->hiding_; },
      [] {
        if (instance) instance->hideShop();
      });
  shell::GameController::hooks.shopTip.connect(
      hooks_, [] { return instance && instance->tipOfProps; }, [] { return instance && instance->tipShowing(); },
      [] {
        if (Object* tip = instance ? instance->tipOfProps.get() : nullptr) tip->setActive(false);
      });
  // The gameplay screen's prop buttons open the shop on its props page.
  hooks_.push_back(board::GamePlay::hooks.changePartsOfShop.connect([] {
    if (instance) instance->changePartsOfShop();
  }));
}

bool ShopScript::coinsPageShowing() const {
  Object* coins = scroll_Coins.get();
  return coins && coins->activeSelf();
}

bool ShopScript::tipShowing() const {
  Object* tip = tipOfProps.get();
  return tip && tip->activeInHierarchy();
}

// ---- buying ----------------------------------------------------------------------------

void ShopScript::clickToBuyProps(const Object& clicked) {
  // Finds the pack by the clicked button's name, then checks in order: enough coins, then room in
  // the stock. Only when both hold is anything written, so a refused purchase leaves the store
  // unchanged.
  const Pack* pack = nullptr;
  for (const Pack& p : kPacks)
    if (clicked.name() == p.button) pack = &p;
  if (!pack) {
    platform::log::error("shop: {} is not a prop pack", clicked.name());
    shell::PlayButtonClick();
    return;
  }
  const int price = kPriceOfPack[pack->index];
  const int amount = kPropsInPack[pack->index];
  const persistence::keys::IntKey& stock = pack->scissor ? strpp_CountScissor : strpp_CountReset;
  // Read afresh from the store, because the amounts can change outside the shop and the mirrored
  // fields may be behind.
  CountOfResetProp = persistence::GetAmount(strpp_CountReset);
  CountOfScissorProp = persistence::GetAmount(strpp_CountScissor);
  const int coins = persistence::GetAmount(strpp_MyCoins);

  if (coins < price) {
    popTipFunction(kLack, 0);
    // The "not enough" popup shows first; goToCoins turns to the coins page a moment later.
    StartRoutine(goToCoins());
  } else if (!persistence::CanAdd(stock, amount)) {
    // Refused before anything is taken: the coins would buy units the player cannot hold.
    platform::log::warn("shop: {} refused: {} already holds {} of at most {}", pack->button, stock.name,
                        persistence::GetAmount(stock), persistence::kMaxAmount);
    shell::MessageBanner::Show(kFullStockMessage);
  } else {
    const int balance = coins - price;
    // Reported while the stored balance is still the old one, so it sends the new one.
    UpdateToServer(-price);
    persistence::Set(strpp_MyCoins, balance);
    // AddAmount returns the new stock, which goes into the field of the prop that was bought.
    const int owned = persistence::AddAmount(stock, amount);
    (pack->scissor ? CountOfScissorProp : CountOfResetProp) = owned;
    popTipFunction(pack->scissor ? kScissor : kReset, amount);
    platform::Analytics().purchase(ItemName(pack->scissor), amount, price);
    // The balance label counts down to it by itself (its CoinCounter follows the store).
    refreshGameplayBadges();
  }
  shell::PlayButtonClick();
}

platform::Routine ShopScript::goToCoins() {
  co_await platform::Seconds(0.8f);
  // changePartsOfShop is a toggle, so the page is checked after the wait: if the player has gone
  // to the coins page meanwhile, another call would take them back to the props.
  if (!coinsPageShowing()) changePartsOfShop();
}

// Uploads the stored balance plus addNum, kept between 0 and kMaxAmount. With 1000 coins stored
// and -350 passed it sends 650, so it must run before the new balance is stored or the price is
// taken off twice. Nothing is sent while either slot is empty or the player is logged out.
void ShopScript::UpdateToServer(int addNum) {
  if (!isFacebookState || !isFacebookState() || !updateUserInfo) return;
  updateUserInfo({{"coin", std::clamp(persistence::GetAmount(strpp_MyCoins) + addNum, 0, persistence::kMaxAmount)}},
                 false);
}

// ---- free video props ------------------------------------------------------------------

void ShopScript::watchVideoToGetProp(const Object& clicked) {
  const bool reset = clicked.name() == "btn_freeReset";
  const bool scissor = clicked.name() == "btn_freeScissor";
  if (reset || scissor) {
    // Captures only the prop kind, not the shop, because the video may finish after this shop is
    // gone; addProp looks up the current one.
    std::function<void()> reward = [scissor] { addProp(scissor); };
    if (showRewardVideo) {
      showRewardVideo(std::move(reward));
    } else {
      platform::log::info("shop: no rewarded video yet");
      shell::MessageBanner::Show(platform::N_("Video has no load yet!"));
    }
  }
  shell::PlayButtonClick();
}

void ShopScript::addProp(bool isScissor) {
  // The ad client may call this from its own thread: the grant waits for the main one.
  platform::Runtime* rt = platform::Runtime::currentOrNull();
  // Without a runtime there is no main thread queue to hand the grant to, so it ends here.
  if (!rt) return;
  rt->dispatcher().post([isScissor] {
    // Checked when the posted task runs, not when it is posted, since the shop can be destroyed in
    // between.
    if (instance) instance->grantProp(isScissor);
  });
}

// Runs on the main thread, posted by addProp. It takes one from the allowance, adds one prop to
// the stock, then updates the popup and the gameplay badges.
void ShopScript::grantProp(bool isScissor) {
  // Set before popTipFunction, which reads and clears it to decide how the sound is started.
  isFromCallBack = true;

  // Counts down from the stored value and stops at 0. A stored 1 becomes 0, which closes both
  // offers, because reset and scissor share one allowance.
  videoTimesFree = std::max(0, persistence::Get(keys::videoTimesFree) - 1);
  persistence::Set(keys::videoTimesFree, videoTimesFree);
  showAllowance();
  if (videoTimesFree <= 0) setFreeVideosOpen(false);

  if (isScissor) {
    CountOfScissorProp = persistence::AddAmount(strpp_CountScissor, 1);
    popTipFunction(kScissor, 1);
    platform::Analytics().event("watchVideo_sc");
  } else {
    CountOfResetProp = persistence::AddAmount(strpp_CountReset, 1);
    popTipFunction(kReset, 1);
    platform::Analytics().event("watchVideo_re");
  }
  platform::Analytics().bonus(ItemName(isScissor), 1, 100, 2);
  refreshGameplayBadges();
}

void ShopScript::showAllowance() {
  SetLabel(firstItemReset.get(), std::to_string(videoTimesFree));
  SetLabel(firstItemScissor.get(), std::to_string(videoTimesFree));
}

// Opens or closes both offers together. The number labels sit inside badges, so it is the label's
// parent that is shown or hidden.
void ShopScript::setFreeVideosOpen(bool open) {
  for (auto* button : {btn_firstItemReset.get(), btn_firstItemScissor.get()}) {
    if (!button) continue;
    button->setInteractable(open);
    // A spent offer looks spent, not just deaf.
    if (auto* group = button->object().get<platform::FadeGroup>()) group->setAlpha(open ? 1 : kDisabledAlpha);
  }
  for (auto* label : {firstItemReset.get(), firstItemScissor.get()})
    if (Object* badge = label ? label->object().parent() : nullptr) badge->setActive(open);
}

void ShopScript::refreshGameplayBadges() {
  if (auto* play = board::GamePlay::instance) play->checkPropsNum();
}

platform::Routine ShopScript::checkGameProps() {
  co_await platform::Seconds(1.0f);
  refreshGameplayBadges();
}

// ---- popup -----------------------------------------------------------------------------

void ShopScript::popTipFunction(int type, int count) {
  Object* pop = pop_tip.get();
  if (!pop) return;
  // Every part is looked up by name below the popup, and a layout may leave some out. All parts
  // are hidden first, so nothing from the previous popup stays visible.
  auto part = [pop](const char* name) { return pop->findDeep(name); };
  for (const char* name : {"img_coin", "img_reset", "img_scissor", "txt_detail", "txt_count", "txt_lack"})
    if (Object* o = part(name)) o->setActive(false);

  if (type == kLack) {
    if (Object* o = part("txt_lack")) o->setActive(true);
  } else if (type >= kCoin && type <= kScissor) {
    const char* picture = type == kCoin ? "img_coin" : type == kReset ? "img_reset" : "img_scissor";
    for (const char* name : {picture, "txt_detail", "txt_count"})
      if (Object* o = part(name)) o->setActive(true);
    // For a video reward the sound is posted to the dispatcher instead of played inside this call;
    // the weak reference covers a shop destroyed before the task runs. The flag is cleared here so
    // that the next purchase plays its sound directly.
    if (isFromCallBack) {
      isFromCallBack = false;
      platform::Weak<ShopScript> self = this;
      platform::Runtime::current().dispatcher().post([self] {
        if (ShopScript* shop = self.get()) shop->playaudio();
      });
    } else {
      playaudio();
    }
  }
  if (Object* o = part("txt_count"))
    if (auto* label = o->get<platform::Text>()) label->setText("x" + std::to_string(count));

  // Placed before the fade group check and the fade, so the popup is already in position when it
  // becomes visible.
  placePopup(type);

  auto* group = pop->get<platform::FadeGroup>();
  if (!group) return;
  // A popup still showing ends at once, so the new one runs its whole course.
  popFade_.complete();
  // Follows complete() so that no other tween on the popup keeps changing it while the new
  // sequence starts from alpha 0.
  tween::KillTweensOf(*pop);
  pop->setActive(true);
  group->setAlpha(0);
  popFade_ = tween::NewSequence(pop);
  popFade_.append(tween::Fade(*group, 1, kPopFadeSeconds))
      .appendInterval(kPopHoldSeconds)
      .append(tween::Fade(*group, 0, kPopFadeSeconds));
}

void ShopScript::placePopup(int type) {
  Object* pop = pop_tip.get();
  if (!pop) return;
  // Back to the layout place first, since an earlier prop popup may have moved it. Coin and "not
  // enough" popups stay there, as do prop popups whose section is missing or hidden.
  pop->rect().setLocalPosition(popRest_);
  if (type != kReset && type != kScissor) return;
  platform::Button* offer = (type == kScissor ? btn_firstItemScissor : btn_firstItemReset).get();
  Object* section = offer ? offer->object().parent() : nullptr;
  if (!section || !section->activeInHierarchy()) return;
  const platform::RectTransform& r = section->rect();
  // The center of the section's local rectangle is converted to canvas coordinates because popup
  // and section may have different parents.
  pop->rect().setCanvasPosition(r.localToCanvas().apply(r.localRect().center()));
}

void ShopScript::playaudio() { shell::AudioManager::instance().PlayOneShot(SFX_PurchaseSuccess); }

// ---- pages, tip, closing ---------------------------------------------------------------

void ShopScript::changePartsOfShop() {
  // Flips both pages and both tabs rather than setting them, so the layout must start with exactly
  // one page active and only the other page's tab interactable. From the props page one call shows
  // the coins, and a second call returns.
  for (Object* page : {scroll_Props.get(), scroll_Coins.get()})
    if (page) page->setActive(!page->activeSelf());
  for (auto* tab : {clickToProps.get(), clickToCoins.get()})
    if (tab) tab->setInteractable(!tab->interactable());
  // Read after the flip: the cover goes on the tab of the page now showing.
  const bool coins = coinsPageShowing();
  SetCover(clickToCoins.get(), coins);
  SetCover(clickToProps.get(), !coins);
  shell::PlayButtonClick();
}

void ShopScript::openTip(const Object& clicked) {
  Object* parent = clicked.parent();
  if (!parent) return;
  // Only a parent named "ResetParts" selects the reset text and picture; any other name is treated
  // as the scissor. The same index picks the picture and the background, and 1 - kind picks the
  // picture to hide.
  const int kind = parent->name() == "ResetParts" ? 0 : 1;
  SetLabel(detailOfPropTip.get(),
           kind == 0 ? "Shuffles bottom blocks." : "Choose a block and give you \n a small block in return.");
  if (Object* shown = propsImg[kind].get()) shown->setActive(true);
  if (Object* hidden = propsImg[1 - kind].get()) hidden->setActive(false);
  if (auto* panel = imgPanel.get()) {
    panel->setSprite(propBg[kind].sprite);
    panel->setColor(propBg[kind].color);
    // Ends a scale still running from an earlier opening, so that two tweens do not fight over the
    // panel's size.
    tween::KillTweensOf(panel->object(), true);
    tween::Scale(panel->object(), 1.0f, 0.25f).setFrom(Vec2{0.85f, 0.85f}).setEase(platform::Ease::OutBack);
  }
  if (Object* tip = tipOfProps.get()) tip->setActive(true);
  shell::PlayButtonClick();
}

void ShopScript::closeParentObject(const Object& clicked) {
  if (Object* parent = clicked.parent()) parent->setActive(false);
  shell::PlayButtonClick();
}

void ShopScript::closeGrandpaObject(const Object& clicked) {
  Object* parent = clicked.parent();
  // For close buttons nested one level deeper than those of closeParentObject; a missing parent or
  // grandparent leaves only the click sound.
  if (Object* grandparent = parent ? parent->parent() : nullptr) grandparent->setActive(false);
  shell::PlayButtonClick();
}

void ShopScript::hideShop() {
  // A second call during the slide would read a half-moved position as the resting place, and the
  // card would be put back there.
  if (hiding_) return;
  Object* content = object().find("content");
  if (!content) {
    object().setActive(false);
    return;
  }
  hiding_ = true;
  // The position here and the backdrop alpha below are read before their tweens start; the
  // completion callback restores both, so the next opening begins from the layout's values.
  const Vec2 rest = content->rect().localPosition();
  if (auto* group = content->get<platform::FadeGroup>()) tween::Fade(*group, 0, kHideSeconds);
  // The backdrop and a popup still showing leave with the card.
  popFade_.complete();
  platform::Image* dim = nullptr;
  if (Object* backdrop = object().find("bg_dim")) dim = backdrop->get<platform::Image>();
  const float dimAlpha = dim ? dim->alpha() : 0;
  if (dim) tween::Fade(*dim, 0, kHideSeconds);
  // The callback runs 0.6 s later, so it holds card and backdrop weakly and skips whichever is
  // gone by then.
  platform::Weak<Object> weakContent = content;
  platform::Weak<platform::Image> weakDim = dim;
  tween::Move(*content, rest + Vec2{0, kHideRise}, kHideSeconds)
      .onComplete([this, weakContent, weakDim, rest, dimAlpha] {
        // The panel is switched off before the card and backdrop are restored, so they are not
        // seen jumping back.
        if (hiding_) object().setActive(false);
        hiding_ = false;
        if (Object* c = weakContent.get()) c->rect().setLocalPosition(rest);
        if (platform::Image* d = weakDim.get()) d->setAlpha(dimAlpha);
      });
}

// ---- crediting coins -------------------------------------------------------------------

platform::Routine ShopScript::coinsAdd(int coinsNum) {
  co_await platform::Seconds(2.0f);
  platform::Text* label = txt_coins.get();
  if (!label) co_return;
  // The label shows the balance grouped ("12,500"); it counts on from there.
  const int start = int(platform::ReadGroupedNumber(label->text()).value_or(0));
  label->object().rect().setLocalScale(1.1f);
  // Moves in steps of a tenth of the difference: from 12,500 to 12,800 the step is 30, with 0.01 s
  // between values.
  for (int value : platform::CountingValues(start, coinsNum, (coinsNum - start) / 10)) {
    label->setText(platform::GroupedNumber(value));
    co_await platform::Seconds(0.01f);
    // Fetched again after each wait, because the label can be destroyed while the routine is
    // suspended.
    label = txt_coins.get();
    if (!label) co_return;
  }
  // Written once more after the loop so that the label ends on the exact target, whatever the last
  // step was.
  label->setText(platform::GroupedNumber(coinsNum));
  label->object().rect().setLocalScale(1.0f);
}

void ShopScript::showCoinsAction() {
  Object* effect = coinsActionTemplate.get();
  if (!effect) {
    platform::log::error("shop: there is no coin burst template");
    return;
  }
  // The template itself is left as it is; each call makes a new copy under the shop, last among
  // its siblings so that it draws in front of them.
  Object* burst = Object::Instantiate(*effect, &object());
  burst->rect().setLocalScale(1.0f);
  burst->setAsLastSibling();
  burst->setActive(true);
}

}  // namespace economy
