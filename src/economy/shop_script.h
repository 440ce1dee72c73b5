#pragma once
// The shop: keeps the coin balance and the stock of the two props (reset and scissor),
// sells props in packs of 5, 10 and 20 for coins, hands out free props for rewarded
// videos up to a daily allowance, explains each prop in a tip panel and reports every
// result in a short popup. It sits on the persistent panel "Shop" beside the screens;
// the main menu and the gameplay screen open it, hideShop (close button, back key)
// closes it. One live instance: a newer shop replaces an older one.
//
// Buttons are wired in the layout by the "buttons" group: operation name -> list of
// button objects (clickToBuyProps, watchVideoToGetProp, openTip, changePartsOfShop,
// hideShop, closeParentObject, closeGrandpaObject). The clicked button is what the
// operation looks at (its name, its parent).

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "persistence/pref_keys.h"
#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/i18n.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/tween/sequence.h"
#include "platform/weak.h"

namespace platform {
class Button;
class Image;
class Object;
class Text;
}  // namespace platform

namespace economy {

class ShopScript : public platform::Component {
 public:
  const char* typeName() const override { return "ShopScript"; }

  static ShopScript* instance;

  // What the shop needs of parts that plug in later; an empty slot does not apply.
  // The ad adapter: plays a rewarded video and calls onRewarded (maybe from another
  // thread) when it was watched. Empty: the "no video" message.
  static platform::HookSlot<void(std::function<void()> onRewarded)> showRewardVideo;
  // The account: whether the player is logged in, and the profile upload.
  static platform::HookSlot<bool()> isFacebookState;
  static platform::HookSlot<void(const std::map<std::string, int>& fields, bool isMore)> updateUserInfo;

  // The packs, by index 0, 1, 2.
  static constexpr std::array<int, 3> kPropsInPack{5, 10, 20};
  static constexpr std::array<int, 3> kPriceOfPack{200, 350, 600};
  static constexpr int kDailyFreeVideos = 5;
  // Shown instead of a purchase that would take the prop past the most a player can hold.
  static constexpr const char* kFullStockMessage = platform::N_("You hold as many of these as you can!");

  // Popup types.
  enum PopType { kLack = 0, kCoin = 1, kReset = 2, kScissor = 3 };

  persistence::keys::IntKey strpp_MyCoins = persistence::keys::MyCoins;
  persistence::keys::IntKey strpp_CountReset = persistence::keys::currentCountReset;
  persistence::keys::IntKey strpp_CountScissor = persistence::keys::currentCountScissor;

  // Layout references.
  platform::Weak<platform::Text> txt_coins;
  platform::Weak<platform::Text> firstItemReset, firstItemScissor;  // their parents are the badges
  platform::Weak<platform::Button> btn_firstItemReset, btn_firstItemScissor;
  platform::Weak<platform::Object> scroll_Props, scroll_Coins;
  platform::Weak<platform::Button> clickToProps, clickToCoins;  // each has a child "img_cover"
  platform::Weak<platform::Object> tipOfProps;
  platform::Weak<platform::Text> detailOfPropTip;
  std::array<platform::Weak<platform::Object>, 2> propsImg;  // [0] reset, [1] scissor
  // Tip panel backgrounds, [0] reset, [1] scissor: layout "propBg": [{"sprite", "color"}, ...].
  struct Background {
    std::string sprite = "ui/panel";
    platform::Color color = platform::Color::White();
  };
  std::array<Background, 2> propBg;
  platform::Weak<platform::Image> imgPanel;
  platform::Weak<platform::Object> pop_tip;
  platform::Weak<platform::Object> coinsActionTemplate;
  std::string SFX_PurchaseSuccess = "purchase";

  int CountOfResetProp = 0, CountOfScissorProp = 0;
  bool isFromCallBack = false;
  int videoTimesFree = kDailyFreeVideos;

  // Button operations.
  void clickToBuyProps(const platform::Object& clicked);
  void watchVideoToGetProp(const platform::Object& clicked);
  void openTip(const platform::Object& clicked);
  void closeParentObject(const platform::Object& clicked);
  void closeGrandpaObject(const platform::Object& clicked);
  void changePartsOfShop();
  void hideShop();

  // Grants one free video prop. Safe from any thread: the grant runs on the main thread.
  static void addProp(bool isScissor);

  void popTipFunction(int type, int count);
  void playaudio();
  platform::Routine goToCoins();
  platform::Routine checkGameProps();
  void UpdateToServer(int addNum);
  // Counts the coin label up to `coinsNum` (after 2 s), and the coin burst: for crediting.
  platform::Routine coinsAdd(int coinsNum);
  void showCoinsAction();

  bool coinsPageShowing() const;
  bool tipShowing() const;
  bool hiding() const { return hiding_; }

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void grantProp(bool isScissor);
  void showAllowance();
  void setFreeVideosOpen(bool open);
  void refreshGameplayBadges();
  void installHooks();
  // Where the popup of a prop appears: over that prop's section, clear of the other one.
  void placePopup(int type);

  std::map<std::string, std::vector<platform::Weak<platform::Object>>> buttons_;
  platform::Sequence popFade_;
  platform::Vec2 popRest_{};  // the popup's place in the layout, for coins and "not enough"
  bool hiding_ = false;
  std::vector<platform::HookConnection> hooks_;  // the slots of earlier screens this fills
};

}  // namespace economy
