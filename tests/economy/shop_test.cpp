// The shop through the headless game: packs bought with coins, free video props under the
// daily allowance, the coin count-up, the coin burst and the back key.

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "economy/gold_action.h"
#include "economy/shop_script.h"
#include "persistence/amounts.h"
#include "persistence/pref_keys.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/services/calendar.h"
#include "platform/widgets/button.h"
#include "platform/widgets/text.h"
#include "shell/message_banner.h"
#include "support/game_fixture.h"

using economy::ShopScript;
using platform::Object;
namespace keys = persistence::keys;

namespace {

// Drives the shop as a player would and compares three views of the result: the stored
// preferences, the labels on screen and the calls made to the outside. A test usually stores its
// amounts, opens the shop, taps by script and lets frames pass before it reads anything, since
// grants and animations need frames to take effect. Videos and uploads go through static callbacks
// on ShopScript, which tests replace with lambdas that record the call. Those callbacks and the
// overridden date are shared by the whole process, so they are reset after each test.
class ShopTest : public testing_support::GameTest {
 protected:
  // The callbacks capture locals of the test body by reference, so they must not outlive it.
  // Passing nullopt drops the overridden date.
  void TearDown() override {
    ShopScript::showRewardVideo = nullptr;
    ShopScript::isFacebookState = nullptr;
    ShopScript::updateUserInfo = nullptr;
    platform::SetToday(std::nullopt);
  }

  Object& shopObject() {
    Object* shop = runtime().root().find("Shop");
    EXPECT_NE(shop, nullptr);
    return *shop;
  }
  // Opens the shop as the main menu does and lets its drop-in animation end.
  void openShop() {
    Object& shop = shopObject();
    shop.setAsLastSibling();
    shop.setActive(true);
    seconds(0.7f);
  }
  // Returns the number exactly as stored, without clamping, so that tests can tell a stored
  // INT_MIN from the 0 that the shop shows for it.
  int pref(const keys::IntKey& key) { return runtime().prefs().getInt(key.name, key.defaultValue); }
  void setPref(const keys::IntKey& key, int v) { runtime().prefs().setInt(key.name, v); }
  // Hides the shop at once, as its close animation ends.
  void hideShopNow() {
    // Switches the object off directly, without waiting for the animation, and gives the game one
    // frame to react.
    shopObject().setActive(false);
    frames(1);
  }
  // The path starts at the shop object and must exist. An element counts as active only if all its
  // parents are active too.
  bool active(const char* path) { return shopObject().find(path)->activeInHierarchy(); }
  // The printed text ends in a newline, which is why the expected strings carry one.
  std::string text(const std::string& path) { return run("print text " + path + "\n"); }
  struct Rect {
    float x, y, w, h;
  };
  Rect rect(const std::string& path) {
    std::istringstream in(run("print rect " + path + "\n"));
    Rect r{};
    in >> r.x >> r.y >> r.w >> r.h;
    return r;
  }
  // Shared borders still count as inside.
  static bool Inside(const Rect& a, const Rect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
  }
  // The comparisons are strict, so rectangles that merely touch do not overlap: one from x 0 to 10
  // and another starting at x 10 are clear of each other.
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
};

// --- Buying packs ------------------------------------------------------------------------

TEST_F(ShopTest, APackWithEnoughCoinsAddsThePropsTakesThePriceAndShowsThePopup) {
  struct Case {
    const char* button;
    int coins, balanceAfter;
    const keys::IntKey& stock;
    int added;
    const char* picture;
    const char* badge;  // the gameplay screen's counter of that prop
    const char* section, *otherSection;  // the popup lies over the first, clear of the second
  };
  // The balances imply prices of 600, 350 and 200. The first and last case spend everything, which
  // proves that a balance equal to the price is enough; the middle one leaves 1000 - 350 = 650.
  const Case cases[] = {
      {"scissor20", 600, 0, keys::currentCountScissor, 20, "pop_tip/img_scissor", "Btn_Scissor/txt_count",
       "ScissorParts", "ResetParts"},
      {"reset10", 1000, 650, keys::currentCountReset, 10, "pop_tip/img_reset", "Btn_Reset/txt_count", "ResetParts",
       "ScissorParts"},
      {"reset5", 200, 0, keys::currentCountReset, 5, "pop_tip/img_reset", "Btn_Reset/txt_count", "ResetParts",
       "ScissorParts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    launch();
    std::vector<std::map<std::string, int>> uploads;
    ShopScript::isFacebookState = [] { return true; };
    // Collects each upload, so the test can check both how many there were and what they held.
    ShopScript::updateUserInfo = [&](const std::map<std::string, int>& fields, bool isMore) {
      EXPECT_FALSE(isMore);
      uploads.push_back(fields);
    };
    // Amounts are stored before the screens open, so that these start from them.
    setPref(keys::MyCoins, c.coins);
    setPref(c.stock, 3);
    open("classic", "GamePlay");
    openShop();
    run(std::string("tap ") + c.button + "\n");

    EXPECT_EQ(pref(keys::MyCoins), c.balanceAfter);
    EXPECT_EQ(pref(c.stock), 3 + c.added);
    // The balance counts down to what is left, as the score counts, rather than jumping.
    frames(3);
    const std::string counting = text("coins_bar/txt_coins");
    const auto shown = platform::ReadGroupedNumber(counting.substr(0, counting.find('\n')));
    ASSERT_TRUE(shown.has_value());
    // Strictly between the two balances means the count is still running: for reset10, above 650
    // and below 1000.
    EXPECT_GT(*shown, c.balanceAfter);
    EXPECT_LT(*shown, c.coins);
    seconds(0.3f);
    EXPECT_EQ(text("coins_bar/txt_coins"), platform::GroupedNumber(c.balanceAfter) + "\n");
    const Rect popup = rect("pop_tip/bg"), over = rect(c.section), clear = rect(c.otherSection);
    EXPECT_TRUE(Inside(popup, over)) << c.section;
    EXPECT_FALSE(Overlap(popup, clear)) << c.otherSection;
    ASSERT_EQ(uploads.size(), 1u);
    // The single upload carries the new balance alone; the props are not part of it.
    EXPECT_EQ(uploads[0], (std::map<std::string, int>{{"coin", c.balanceAfter}}));
    // The counter belongs to the gameplay screen under the shop, and it must follow the purchase
    // while the shop is still open.
    EXPECT_EQ(text(c.badge), std::to_string(3 + c.added) + "\n");

    EXPECT_TRUE(active(c.picture));
    EXPECT_TRUE(active("pop_tip/txt_count"));
    EXPECT_FALSE(active("pop_tip/txt_lack"));
    EXPECT_FALSE(active("pop_tip/img_coin"));
    EXPECT_EQ(text("pop_tip/txt_count"), "x" + std::to_string(c.added) + "\n");

  }
}

TEST_F(ShopTest, APackWithoutEnoughCoinsShowsTheLackChangesNothingAndTurnsToTheCoinsPage) {
  // One coin short of the 200 that reset5 costs.
  setPref(keys::MyCoins, 199);
  openShop();
  // Comparing the whole preference dump catches a change to any key, not just to coins and resets.
  const std::string before = run("print prefs\n");
  run("tap reset5\n");
  EXPECT_EQ(run("print prefs\n"), before);
  EXPECT_TRUE(active("pop_tip/txt_lack"));

  for (const char* other : {"img_coin", "img_reset", "img_scissor", "txt_detail", "txt_count"})
    EXPECT_FALSE(active((std::string("pop_tip/") + other).c_str())) << other;

  // The popup stays over the props page at first: that page is still there after 0.7 s and has
  // given way to the coins page 0.2 s later.
  seconds(0.7f);
  EXPECT_TRUE(active("content/scroll_props"));
  seconds(0.2f);
  EXPECT_FALSE(active("content/scroll_props"));
  EXPECT_TRUE(active("content/scroll_coins"));
  EXPECT_TRUE(active("content/btn_tabCoins/img_cover"));
  EXPECT_FALSE(active("content/btn_tabProps/img_cover"));
  // The tab of the open page cannot be pressed, while the other one can.
  EXPECT_TRUE(shopObject().find("content/btn_tabProps")->get<platform::Button>()->interactable());
  EXPECT_FALSE(shopObject().find("content/btn_tabCoins")->get<platform::Button>()->interactable());
}

// Coins and props are integers anyone can edit in the store: whatever is stored, a purchase
// reads them within 0 … kMaxAmount, never wraps round, and is refused before it takes coins
// when the player could not hold what it gives.
TEST_F(ShopTest, StoredAmountsOutOfRangeAreReadSaneAndAPurchaseNeverWrapsOrPaysForNothing) {
  constexpr int kMax = persistence::kMaxAmount;
  // The three outcomes exclude each other: the pack is granted, the coins fall short, or the stock
  // has no room for the pack.
  enum Outcome { bought, lack, full };
  struct Case {
    const char* what;
    int coins, resets;
    Outcome outcome;
    int coinsAfter, resetsAfter;  // stored afterwards
  };
  // Stored values are clamped before the sum: -7 resets count as 0 and become 5, and INT_MAX coins
  // count as kMax and become kMax - 200. A pack must fit whole, so kMax - 5 is accepted and ends
  // at kMax, while kMax - 4 would end one above it and is refused. A refusal leaves even an
  // out-of-range value in the store as it was.
  const Case cases[] = {
      {"coins at the lowest int", INT_MIN, 3, lack, INT_MIN, 3},
      {"negative coins", -1, 3, lack, -1, 3},
      {"coins above the most", INT_MAX, 3, bought, kMax - 200, 8},
      {"resets at the highest int", 1000, INT_MAX, full, 1000, INT_MAX},
      {"resets one pack short of the most", 1000, kMax - 5, bought, 800, kMax},
      {"resets four short of the most", 1000, kMax - 4, full, 1000, kMax - 4},
      {"negative resets", 1000, -7, bought, 800, 5},
      {"resets at the lowest int", 1000, INT_MIN, bought, 800, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    launch();
    setPref(keys::MyCoins, c.coins);
    setPref(keys::currentCountReset, c.resets);
    open("classic", "GamePlay");
    openShop();
    run("tap reset5\n");
    // Gives the balance time to finish counting down before the label is read.
    seconds(0.3f);

    EXPECT_EQ(pref(keys::MyCoins), c.coinsAfter);
    EXPECT_EQ(pref(keys::currentCountReset), c.resetsAfter);
    EXPECT_EQ(active("pop_tip/txt_lack"), c.outcome == lack);
    EXPECT_EQ(active("pop_tip/img_reset"), c.outcome == bought);
    // A full stock is reported through the message banner, so neither the lack text nor the prop
    // picture appears.
    if (c.outcome == full) {
      ASSERT_NE(shell::MessageBanner::instance, nullptr);
      EXPECT_EQ(shell::MessageBanner::instance->text(), ShopScript::kFullStockMessage);
    }
    // Every label shows the sane amount.
    const int shownCoins = std::clamp(c.coinsAfter, 0, kMax), shownResets = std::clamp(c.resetsAfter, 0, kMax);
    // The store may still hold INT_MIN after a refusal, yet the label reads 0.
    EXPECT_EQ(text("coins_bar/txt_coins"), platform::GroupedNumber(shownCoins) + "\n");
    EXPECT_EQ(text("Btn_Reset/txt_count"), std::to_string(shownResets) + "\n");
  }
}

// Gains that are not bought (a video's unit, an undo's refund) stop at the most; spending
// stops at none.
TEST_F(ShopTest, VideoRewardsAndPropUseSaturateAtTheEndsOfTheRange) {
  constexpr int kMax = persistence::kMaxAmount;
  setPref(keys::currentCountReset, INT_MAX);
  setPref(keys::currentCountScissor, -3);
  std::function<void()> reward;
  // Keeps the callback instead of calling it, so the test decides when the video has ended.
  ShopScript::showRewardVideo = [&](std::function<void()> onRewarded) { reward = std::move(onRewarded); };
  open("classic", "GamePlay");
  openShop();
  run("tap btn_freeReset\n");
  ASSERT_TRUE(reward);
  // Empties the variable before calling, so the next check for a reward can only pass if a new
  // video was requested.
  std::exchange(reward, nullptr)();
  // The grant is queued and takes effect with the next frame.
  frames(1);
  EXPECT_EQ(pref(keys::currentCountReset), kMax);

  // The scissor with a negative stock counts as none: the shop opens, nothing is spent.
  hideShopNow();
  run("tap Btn_Scissor\n");
  seconds(0.7f);
  EXPECT_TRUE(shopObject().activeSelf());
  EXPECT_EQ(pref(keys::currentCountScissor), -3);
  run("tap btn_freeScissor\n");
  ASSERT_TRUE(reward);
  std::exchange(reward, nullptr)();
  frames(1);
  // The stock of -3 counts as 0 before the unit is added, which gives 1 and not -2.
  EXPECT_EQ(pref(keys::currentCountScissor), 1);
}

// --- Free video props --------------------------------------------------------------------

TEST_F(ShopTest, TheDailyVideoAllowanceCountsDownStopsAtZeroAndRenewsOnANewDay) {
  const platform::Date day{2024, 5, 1};
  // The date is set before the launch, so that the game starts on that day.
  platform::SetToday(day);
  launch();
  openShop();
  EXPECT_EQ(text("ResetParts/btn_freeReset/badge/txt_left"), "5\n");

  // No video ready: the message, and nothing is spent.
  run("tap btn_freeReset\n");
  ASSERT_NE(shell::MessageBanner::instance, nullptr);
  EXPECT_EQ(shell::MessageBanner::instance->text(), "Video has no load yet!");
  EXPECT_EQ(pref(keys::videoTimesFree), 5);
  // The message keeps clear of the button the player pressed, low on the page too.
  run("wait 2\ntap btn_freeScissor\nwait 0.6\n");
  float bx, by, bw, bh, mx, my, mw, mh;
  std::sscanf(run("print rect btn_freeScissor\n").c_str(), "%f %f %f %f", &bx, &by, &bw, &bh);
  std::sscanf(run("print rect MessageBanner/panel\n").c_str(), "%f %f %f %f", &mx, &my, &mw, &mh);
  // Only the vertical extents are compared: the message must end above the button or begin below
  // it.
  EXPECT_TRUE(my + mh <= by || my >= by + bh) << "the message lies over the button";

  // The ad client rewards from its own thread; the grant waits for the main thread.
  std::function<void()> reward;
  ShopScript::showRewardVideo = [&](std::function<void()> onRewarded) { reward = std::move(onRewarded); };
  // Three resets and two scissors use up the allowance of five, which the two props share. The
  // stocks checked afterwards are therefore 3 and 2.
  const char* taps[] = {"btn_freeReset", "btn_freeScissor", "btn_freeReset", "btn_freeReset", "btn_freeScissor"};
  for (int i = 0; i < 5; ++i) {
    run(std::string("tap ") + taps[i] + "\n");
    ASSERT_TRUE(reward);
    // Joining guarantees that the callback has returned, so the unchanged count that follows shows
    // the grant waiting and not merely a slow thread. In the first round the count is 5 here and 4
    // after one frame.
    std::thread(std::exchange(reward, nullptr)).join();
    EXPECT_EQ(pref(keys::videoTimesFree), 5 - i);
    frames(1);
    EXPECT_EQ(pref(keys::videoTimesFree), 4 - i);
    EXPECT_EQ(text("ResetParts/btn_freeReset/badge/txt_left"), std::to_string(4 - i) + "\n");
    EXPECT_EQ(text("ScissorParts/btn_freeScissor/badge/txt_left"), std::to_string(4 - i) + "\n");
  }
  EXPECT_EQ(pref(keys::currentCountReset), 3);
  EXPECT_EQ(pref(keys::currentCountScissor), 2);
  EXPECT_EQ(pref(keys::videoTimesFree), 0);

  // Checks that both offers agree and that the badge is hidden when they are closed, then returns
  // their common state.
  auto offersOpen = [&] {
    bool reset = shopObject().find("content/scroll_props/list/ResetParts/btn_freeReset")
                     ->get<platform::Button>()->interactable();
    bool scissor = shopObject().find("content/scroll_props/list/ScissorParts/btn_freeScissor")
                       ->get<platform::Button>()->interactable();
    EXPECT_EQ(reset, scissor);
    EXPECT_EQ(active("content/scroll_props/list/ResetParts/btn_freeReset/badge"), reset);
    return reset;
  };
  EXPECT_FALSE(offersOpen());
  run("tap btn_freeReset\n");
  // The variable was emptied in the last round, so it would be set again only if the disabled
  // button had asked for a video.
  EXPECT_FALSE(reward);

  // A relaunch on the same date must not refill the allowance, which shows that it is kept in the
  // store.
  launch();  // the same day
  openShop();
  EXPECT_FALSE(offersOpen());

  platform::SetToday(platform::Date{2024, 5, 2});
  launch();
  openShop();
  EXPECT_TRUE(offersOpen());
  EXPECT_EQ(text("ResetParts/btn_freeReset/badge/txt_left"), "5\n");
  EXPECT_EQ(pref(keys::videoTimesFree), 5);
}

// --- Crediting coins ---------------------------------------------------------------------

TEST_F(ShopTest, TheCoinCountUpWaitsTwoSecondsThenStepsATenthOfTheWayToTheBalance) {
  struct Case {
    int from, to;
    std::vector<std::string> shown;
  };
  // A difference of 600 gives steps of 60, hence ten changes after the starting label.
  const Case cases[] = {
      {100, 700, {"100", "160", "220", "280", "340", "400", "460", "520", "580", "640", "700"}},
      {700, 705, {"700", "705"}},  // too small a difference to count: at once
  };
  openShop();
  ShopScript& shop = *ShopScript::instance;
  platform::Text& label = *shopObject().find("content/coins_bar/txt_coins")->get<platform::Text>();
  for (const Case& c : cases) {
    // The count starts from the number on the label, so setting the text is enough to choose the
    // starting point; coinsAdd receives only the target.
    label.setText(std::to_string(c.from));
    shop.StartRoutine(shop.coinsAdd(c.to));
    // Stops just short of the two-second wait, when the label must not have moved yet.
    seconds(1.95f);
    EXPECT_EQ(label.text(), std::to_string(c.from));
    std::vector<std::string> shown;
    for (int i = 0; i < 30; ++i) {
      frames(1);
      // Records a text only when it differs from the last one, so the check does not depend on how
      // many frames each step stays visible.
      if (shown.empty() || shown.back() != label.text()) shown.push_back(label.text());
    }
    EXPECT_EQ(shown, c.shown);
    // The label must be back at its normal size once the count has ended.
    EXPECT_EQ(label.object().rect().localScale().x, 1.0f);
  }
}

TEST_F(ShopTest, TheCoinBurstLaunchesSixCoinsATenthOfASecondApartAlongItsCurveAndCleansUp) {
  openShop();
  ShopScript::instance->showCoinsAction();
  frames(1);
  Object* burst = shopObject().find("CoinsAction(Clone)");
  ASSERT_NE(burst, nullptr);
  auto& effect = *burst->get<economy::goldAction>();
  const platform::Vec2 end = burst->find("P2")->rect().worldPosition();
  // Entry 49 of the path must be exactly the position of P2, the point where the coins land.
  EXPECT_EQ(effect.path[49].x, end.x);
  EXPECT_EQ(effect.path[49].y, end.y);

  // Counts afresh at each call, because coins are added to the burst as it runs.
  auto coins = [&] {
    std::vector<Object*> out;
    for (size_t i = 0; i < burst->childCount(); ++i)
      if (burst->child(i)->name() == "coin(Clone)") out.push_back(burst->child(i));
    return out;
  };
  std::vector<float> launchedAt;
  // The burst removes itself during the loop. The weak reference turns false at that moment, and
  // the raw pointers may be used only while it is still set.
  platform::Weak<Object> alive = burst;
  Object* first = nullptr;
  bool landed = false;
  for (int frame = 0; frame < 180 && alive; ++frame) {
    size_t before = coins().size();
    frames(1);
    // Leaves before coins() would reach into the destroyed burst.
    if (!alive) break;
    // Every coin that appeared during this frame gets the frame's time as its launch time.
    for (size_t n = before; n < coins().size(); ++n) launchedAt.push_back(runtime().time());
    if (!first && !coins().empty()) first = coins().front();
    if (!landed && first && runtime().time() - launchedAt[0] > 1.05f) {
      // The first coin has landed on the end of the curve.
      landed = true;
      EXPECT_NEAR(first->rect().worldPosition().x, end.x, 1e-3f);
      EXPECT_NEAR(first->rect().worldPosition().y, end.y, 1e-3f);
    }
  }
  EXPECT_TRUE(landed);
  ASSERT_EQ(launchedAt.size(), 6u);
  // Launches are seen only at frame boundaries, so the tolerance of 0.02 s leaves room for about
  // one frame at 60 per second.
  for (size_t i = 1; i < launchedAt.size(); ++i) EXPECT_NEAR(launchedAt[i] - launchedAt[i - 1], 0.1f, 0.02f);
  EXPECT_FALSE(alive) << "the burst is still there after three seconds";
}

// --- Closing -----------------------------------------------------------------------------

TEST_F(ShopTest, TheBackKeyHidesTheTipFirstThenTheShop) {
  open("classic", "GamePlay");
  seconds(1.0f);           // the screen's entrance
  run("tap Btn_Reset\n");  // no resets left: the shop opens
  seconds(0.7f);
  ASSERT_TRUE(shopObject().activeSelf());
  // Taken once the drop-in has ended, as the reference for the last check.
  const platform::Vec2 rest = shopObject().find("content")->rect().localPosition();
  run("tap ResetParts/btn_info\n");
  EXPECT_TRUE(active("tipOfProps"));
  EXPECT_EQ(text("tipOfProps/card/txt_detail"), "Shuffles bottom blocks.\n");

  // The first press may close only the tip; the shop under it has to stay open.
  run("back\n");
  EXPECT_FALSE(active("tipOfProps"));
  EXPECT_TRUE(shopObject().activeSelf());

  run("back\n");
  seconds(0.7f);
  EXPECT_FALSE(shopObject().activeSelf());
  EXPECT_EQ(hooks().windowStack().back(), "GamePlay");
  // The closing animation moves the content, which must be back at its resting height for the next
  // opening.
  EXPECT_EQ(shopObject().find("content")->rect().localPosition().y, rest.y);
}

}  // namespace
