// The scissor and reset props of the gameplay screen.

#include <gtest/gtest.h>

#include "board/block.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "support/game_fixture.h"

using board::BlockTrayManager;
using board::GamePlay;
using platform::Object;

namespace {

// Plays the scissor and reset props through scripted taps and checks the stored counts, the tray
// and the shop panel. A test sets how many of each prop the player owns with startWith, which also
// opens a classic game, then runs a tap script and reads the outcome from preferences and the live
// screen. The last test adds a kill and a relaunch, and compares what was shown before with what
// comes back.
class PropsTest : public testing_support::GameTest {
 protected:
  Object* shop = nullptr;
  void SetUp() override {
    GameTest::SetUp();
    // The shop panel sits beside the screens for the whole run.
    shop = runtime().root().find("Shop");
    ASSERT_NE(shop, nullptr);
  }
  // The counts go into preferences before the screen opens, so the game starts with them.
  void startWith(int scissors, int resets) {
    runtime().prefs().setInt("currentCountScissor", scissors);
    runtime().prefs().setInt("currentCountReset", resets);
    open("classic", "GamePlay");
    seconds(1);
  }
  bool active(const char* path) { return GamePlay::instance->object().find(path)->activeSelf(); }
  int firstOccupiedSlot() {
    for (int slot = 0; slot < 3; ++slot)
      if (BlockTrayManager::instance->PieceInSlot(slot)) return slot;
    return -1;
  }
  // An empty slot gives 0, so a cut that removed the whole piece would fail the check for 1
  // instead of crashing.
  size_t cellsOf(int slot) {
    Object* piece = BlockTrayManager::instance->PieceInSlot(slot);
    return piece ? piece->get<board::Block>()->ObjectDetails.objectBlocksids.size() : 0;
  }
};

TEST_F(PropsTest, TheLastScissorCutsThePieceThenTheButtonOpensTheShop) {
  startWith(1, 0);
  EXPECT_TRUE(active("GamePlay-Content/props/Btn_Scissor/txt_count"));
  run("tap Btn_Scissor\n");
  EXPECT_TRUE(GamePlay::instance->isOnScissor);
  run("tap choose_layout/choose1\nframes 2\n");
  EXPECT_EQ(cellsOf(1), 1u) << "the middle piece is one cell now";
  EXPECT_FALSE(GamePlay::instance->isOnScissor);
  EXPECT_EQ(runtime().prefs().getInt("currentCountScissor", -1), 0);
  EXPECT_FALSE(active("GamePlay-Content/props/Btn_Scissor/txt_count"));
  EXPECT_TRUE(active("GamePlay-Content/props/Btn_Scissor/img_add"));
  run("wait 0.6\ntap Btn_Scissor\n");
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_FALSE(GamePlay::instance->isOnScissor);
}

TEST_F(PropsTest, PressingTheScissorAgainCancelsWithoutSpendingAUnit) {
  startWith(2, 0);
  run("tap Btn_Scissor\nwait 0.6\ntap Btn_Scissor\n");
  EXPECT_FALSE(GamePlay::instance->isOnScissor);
  EXPECT_EQ(runtime().prefs().getInt("currentCountScissor", -1), 2);
}

TEST_F(PropsTest, TwoQuickResetTapsSpendOneUnit) {
  startWith(0, 3);
  // The second tap comes 0.5 s after the first and must spend nothing, so 3 becomes 2. The third
  // comes 2 s after the first and counts again, leaving 1.
  run("tap Btn_Reset\nwait 0.5\ntap Btn_Reset\nwait 1\n");
  EXPECT_EQ(runtime().prefs().getInt("currentCountReset", -1), 2);
  run("wait 0.5\ntap Btn_Reset\nwait 1\n");
  EXPECT_EQ(runtime().prefs().getInt("currentCountReset", -1), 1);
}

TEST_F(PropsTest, AResetWithNoneLeftOpensTheShop) {
  startWith(0, 0);
  run("tap Btn_Reset\n");
  EXPECT_TRUE(shop->activeSelf());
}

// A prop spent is never lost to a sudden kill: the game that comes back shows what it
// bought, or the prop is still there.
TEST_F(PropsTest, AKillRightAfterAPropKeepsThePropOrWhatItDid) {
  struct Case {
    const char* what;
    std::string (*script)(int slot);
  };
  const Case cases[] = {
      {"a cut", [](int slot) { return "tap Btn_Scissor\ntap choose_layout/choose" + std::to_string(slot) + "\nframes 2\n"; }},
      {"a reset", [](int) { return std::string("tap Btn_Reset\nwait 1\n"); }},
      {"a reset still fading", [](int) { return std::string("tap Btn_Reset\nframes 6\n"); }},
  };
  // The cases run on one continuing game and spend at most one prop each, so three of each kind
  // cannot run out.
  startWith(3, 3);
  ASSERT_TRUE(placeAnywhere(2));  // a saved game worth resuming
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Preferences& prefs = runtime().prefs();
    const auto trayBefore = pieces();
    const int propsBefore = prefs.getInt("currentCountScissor", 0) + prefs.getInt("currentCountReset", 0);
    run(c.script(firstOccupiedSlot()));
    const auto shown = pieces();

    launchAfterKill();
    resume("classes");
    ASSERT_NE(GamePlay::instance, nullptr);
    seconds(1);
    // Preferences are fetched again here, so the counts come from the runtime that is up after the
    // relaunch.
    platform::Preferences& after = runtime().prefs();
    const int propsAfter = after.getInt("currentCountScissor", 0) + after.getInt("currentCountReset", 0);
    EXPECT_EQ(pieces(), shown);
    // The two counts are summed so one check serves both props. From 6, a tray that had changed by
    // the kill must leave 5, and one that still showed the old pieces must leave 6.
    EXPECT_EQ(propsAfter, shown == trayBefore ? propsBefore : propsBefore - 1);
  }
}

}  // namespace
