// Hook slots that clear themselves: a connection empties the slot it filled when it goes,
// never a slot that someone has filled again since, and a panel that the game destroys
// leaves no hook of its own behind.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "economy/play_ad_video.h"
#include "economy/shop_script.h"
#include "platform/hook_list.h"
#include "platform/hook_slot.h"
#include "platform/object.h"
#include "shell/game_controller.h"
#include "shell/main_screen.h"
#include "support/game_fixture.h"

using platform::HookConnection;
using platform::HookList;
using platform::HookSlot;

namespace {

TEST(HookSlot, AConnectionClearsOnlyWhatItFilled) {
  HookSlot<int(int)> slot;
  int calls = 0;
  {
    HookConnection first = slot.connect([&](int x) { return ++calls, x + 1; });
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot(2), 3);
    HookConnection moved = std::move(first);  // the connection, not the slot, moves
    EXPECT_TRUE(moved.connected());
    EXPECT_FALSE(first.connected());
  }
  EXPECT_FALSE(slot) << "the last connection went: the slot is empty";

  HookConnection older = slot.connect([](int x) { return x; });
  HookConnection newer = slot.connect([](int x) { return -x; });
  older.reset();
  ASSERT_TRUE(slot) << "an older connection leaves a newer filling alone";
  EXPECT_EQ(slot(4), -4);
  slot = [](int x) { return x * 10; };  // a plain assignment takes the slot over
  newer.reset();
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot(4), 40);
  EXPECT_EQ(calls, 1);
}

TEST(HookList, CallsEveryJoinedPartInOrderAndNoneThatLeft) {
  HookList<int> list;
  std::vector<std::string> calls;
  std::vector<HookConnection> joined;
  HookConnection first = list.connect([&](int x) { calls.push_back("first " + std::to_string(x)); });
  HookConnection second;
  HookConnection third = list.connect([&](int x) {
    calls.push_back("third " + std::to_string(x));
    third.reset();  // leaves from its own call
  });
  second = list.connect([&](int x) {
    calls.push_back("second " + std::to_string(x));
    first.reset();                      // already called in this round
    joined.push_back(list.connect([&](int y) { calls.push_back("late " + std::to_string(y)); }));
  });
  // "second" joined after "third", so it is called after it.
  list(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1", "second 1"}))
      << "one that joins during a call waits for the next";
  calls.clear();
  joined.clear();  // the late one leaves again
  list(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"second 2"}));
  EXPECT_FALSE(first.connected());
  EXPECT_TRUE(second.connected());
  {
    HookList<int> gone;
    second = gone.connect([](int) {});  // leaves `list`, joins `gone`
  }
  EXPECT_FALSE(second.connected()) << "its list went first";
  second.reset();
  EXPECT_FALSE(list.empty()) << "the one that joined in the second call";
  joined.clear();
  EXPECT_TRUE(list.empty());
}

TEST(HookSlot, ResettingTheWholeStructLeavesOldConnectionsHarmless) {
  struct Hooks {
    HookSlot<void()> a;
    shell::PanelHook panel;
  } hooks;
  std::vector<HookConnection> held;
  held.push_back(hooks.a.connect([] {}));
  hooks.panel.connect(held, [] { return true; }, [] { return true; }, [] {});
  EXPECT_TRUE(hooks.panel.isActive());
  hooks = {};
  EXPECT_FALSE(hooks.a);
  hooks.a = [] {};
  held.clear();  // their slots were replaced: nothing of the new filling is cleared
  EXPECT_TRUE(hooks.a);
  EXPECT_FALSE(hooks.panel.isActive());
}

class DestroyedPanelTest : public testing_support::GameTest {};

TEST_F(DestroyedPanelTest, APanelThatIsDestroyedLeavesNoHookOfItsOwnBehind) {
  startMenu();
  ASSERT_NE(economy::PlayADVideo::_instance, nullptr);
  ASSERT_NE(economy::ShopScript::instance, nullptr);
  ASSERT_TRUE(shell::MainScreen::hooks.openSetting);
  ASSERT_TRUE(shell::GameController::hooks.openInGameSettings);
  ASSERT_TRUE(shell::GameController::hooks.shop.exists);

  platform::Object::Destroy(&economy::PlayADVideo::_instance->object());
  platform::Object::Destroy(&economy::ShopScript::instance->object());
  frames(1);

  EXPECT_FALSE(shell::MainScreen::hooks.openSetting);
  EXPECT_FALSE(shell::MainScreen::hooks.showBanner);
  EXPECT_FALSE(shell::GameController::hooks.openInGameSettings);
  EXPECT_FALSE(economy::ShopScript::showRewardVideo);
  EXPECT_FALSE(shell::GameController::hooks.shop.exists);
  // The menu still works without them: its gear and the back key find no dangling panel.
  run("tap btn_setting\n");
  run("back\n");
  frames(10);
}

}  // namespace
