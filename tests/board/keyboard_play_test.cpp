// Keyboard play in the whole headless game: a piece placed by keys lands where the mouse
// would put it (square and hexagonal boards), Escape puts a held piece back before it is the
// back key again, the shortcut keys press the top bar and prop buttons, and the focus ring
// walks the buttons of whatever is in front.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/block.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "board/keyboard_play.h"
#include "board/model/rules.h"
#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "platform/widgets/keyboard_focus.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;
using board::GamePlay;
using board::KeyboardPlay;
using platform::Object;

namespace {

class KeyboardPlayTest : public testing_support::GameTest {
 protected:
  void start(const std::string& mode, const std::string& screen) {
    open(mode, screen);
    seconds(1.0f);  // the entrance animation
  }
  KeyboardPlay& keyboard() { return *GamePlay::instance->object().get<KeyboardPlay>(); }
  static platform::Vec2 Centre(const Object& o) { return o.rect().localToCanvas().apply(o.rect().localRect().center()); }
  Object* cell(int row, int col) {
    board::BlockData* c = board::BlockManager::instance->FindCell(row, col);
    return c && c->block ? &c->block->object() : nullptr;
  }
  // Walks the ghost to the cell with the arrow keys, always taking the arrow that brings it
  // nearest (the runner's "press", as a player would); false when it gets stuck.
  bool walkTo(int row, int col) {
    Object* target = cell(row, col);
    if (!target) return false;
    for (int step = 0; step < 40 && keyboard().ghostCell() != target; ++step) {
      const platform::Vec2 d = Centre(*target) - Centre(*keyboard().ghostCell());
      const char* arrow = std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? "right" : "left") : (d.y > 0 ? "up" : "down");
      Object* before = keyboard().ghostCell();
      run(std::string("press ") + arrow + "\n");
      if (keyboard().ghostCell() == before) return false;
    }
    return keyboard().ghostCell() == target;
  }
  bool settingsShowing() {
    Object* panel = runtime().root().findDeep("Settings");
    return panel && panel->activeInHierarchy() && !panel->destroyRequested();
  }
  std::string line(const std::string& command) {
    std::string out = run(command + "\n");
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

TEST_F(KeyboardPlayTest, APiecePlacedByKeysLandsWhereTheMouseWouldPutIt) {
  struct Case {
    const char* mode;
    const char* screen;
    int slot;
  };
  const Case cases[] = {{"classic", "GamePlay", 0}, {"classic", "GamePlay", 2}, {"plus", "GamePlay", 1},
                        {"hexa", "GamePlay_hex", 0}, {"hexa", "GamePlay_hex", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " slot " + std::to_string(c.slot));
    launch(5);
    start(c.mode, c.screen);
    // The last cell (row by row) where the piece fits: far from where the ghost starts.
    const board::model::Game& g = GamePlay::instance->game();
    const board::model::Shape* shape = g.pieceIn(c.slot);
    ASSERT_NE(shape, nullptr);
    int row = -1, col = -1;
    for (const board::BlockData& d : board::BlockManager::instance->BlockList)
      if (board::model::Fits(g.grid(), *shape, {d.rowId, d.columnId})) row = d.rowId, col = d.columnId;
    ASSERT_GE(row, 0);
    run("drag " + std::to_string(c.slot) + " " + std::to_string(row) + " " + std::to_string(col) + "\nwait 0.5\n");
    const auto byMouse = board();
    const int mouseScore = GamePlay::instance->game().score();
    ASSERT_GT(mouseScore, 0) << "the mouse's move was placed";

    launch(5);
    start(c.mode, c.screen);
    run("press " + std::to_string(c.slot + 1) + "\n");
    ASSERT_TRUE(GamePlay::instance->holdingPiece());
    ASSERT_NE(keyboard().ghostCell(), nullptr);
    ASSERT_TRUE(walkTo(row, col));
    run("press enter\nwait 0.5\n");
    EXPECT_EQ(board(), byMouse);
    EXPECT_EQ(GamePlay::instance->game().score(), mouseScore);
    EXPECT_EQ(pieces()[size_t(c.slot)], "") << "the piece left its slot";
  }
}

TEST_F(KeyboardPlayTest, TheArrowsMoveTheGhostOneCellAndStopAtTheEdge) {
  start("classic", "GamePlay");
  fillCell(0, 0);  // a single cell then first fits at (0, 1)
  putPiece(0, "block_1x1");
  run("press 1\n");
  ASSERT_EQ(keyboard().ghostCell(), cell(0, 1)) << "the ghost starts on the first cell the piece fits";
  const std::pair<const char*, std::pair<int, int>> steps[] = {
      {"right", {0, 2}}, {"down", {1, 2}}, {"left", {1, 1}}, {"up", {0, 1}}, {"up", {0, 1}}, {"left", {0, 0}},
      {"left", {0, 0}}};
  for (auto [arrow, at] : steps) {
    run(std::string("press ") + arrow + "\n");
    EXPECT_EQ(keyboard().ghostCell(), cell(at.first, at.second)) << arrow;
  }
  // (0, 0) is taken: Enter keeps the piece held there, the board unchanged.
  run("press enter\nwait 0.3\n");
  EXPECT_TRUE(GamePlay::instance->holdingPiece());
  run("press right\npress enter\nwait 0.5\n");
  EXPECT_FALSE(GamePlay::instance->holdingPiece());
  EXPECT_EQ(board()[0], "##.......");
}

TEST_F(KeyboardPlayTest, EscapePutsAHeldPieceBackAndOnlyThenOpensTheSettings) {
  start("classic", "GamePlay");
  const auto tray = pieces();
  run("press tab\n");
  ASSERT_TRUE(GamePlay::instance->holdingPiece());
  run("press escape\nwait 0.5\n");
  EXPECT_FALSE(GamePlay::instance->holdingPiece());
  EXPECT_EQ(pieces(), tray);
  EXPECT_FALSE(settingsShowing()) << "the first Escape only put the piece back";
  // Tab goes on to the next piece; 1-3 pick by slot.
  run("press tab\n");
  EXPECT_EQ(GamePlay::instance->selectedSlot(), 1);
  run("press 3\n");
  EXPECT_EQ(GamePlay::instance->selectedSlot(), 2);
  run("press escape\nwait 0.6\npress escape\nwait 0.6\n");
  EXPECT_TRUE(settingsShowing());
  // With the panel over the board the keys are the panel's: no piece is picked up.
  run("press 1\n");
  EXPECT_FALSE(GamePlay::instance->holdingPiece());
}

TEST_F(KeyboardPlayTest, ZSAndXPressTheUndoScissorAndResetButtons) {
  persistence::Set(keys::currentCountScissor, 1);
  persistence::Set(keys::currentCountReset, 1);
  start("classic", "GamePlay");
  ASSERT_TRUE(placeAnywhere(1));
  const auto before = board();
  run("wait 0.6\npress z\nwait 0.6\n");
  EXPECT_NE(board(), before) << "Z took the move back";
  EXPECT_EQ(board(), std::vector<std::string>(9, "........."));

  const auto tray = pieces();
  run("press x\nwait 1\n");
  EXPECT_NE(pieces(), tray) << "X dealt three new pieces";
  EXPECT_EQ(persistence::Get(keys::currentCountReset), 0);

  run("wait 0.6\npress s\n");
  ASSERT_TRUE(GamePlay::instance->isOnScissor);
  run("press 2\nframes 2\n");
  EXPECT_FALSE(GamePlay::instance->isOnScissor);
  Object* cut = board::BlockTrayManager::instance->PieceInSlot(1);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->get<board::Block>()->ObjectDetails.objectBlocksids.size(), 1u) << "2 chose the middle piece";
  // None left: X opens the shop, as a tap on the reset would.
  run("wait 0.6\npress x\nwait 0.5\n");
  EXPECT_TRUE(runtime().root().find("Shop")->activeSelf());
}

TEST_F(KeyboardPlayTest, TabWalksTheButtonsInFrontInReadingOrderAndEnterPressesOne) {
  persistence::Prefs().setInt(keys::protoAccept.name, 1);
  run("spawn MainScreen\nwait 0.5\n");
  Object* ring = nullptr;
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) order.push_back(line("press tab\nprint focus"));
  EXPECT_EQ(order, (std::vector<std::string>{"MainScreen/btn_facebook", "modes/btn_daily", "btn_daily/btn_dailyBoard",
                                             "modes/btn_classic", "modes/btn_plus"}));
  ring = runtime().root().find("FocusRing");
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->activeInHierarchy());
  Object* plus = runtime().root().findDeep("btn_plus");
  EXPECT_LT((Centre(*ring) - Centre(*plus)).length(), 1.0f) << "the ring sits on the focused button";
  EXPECT_GT(ring->rect().size().x, plus->rect().size().x);
  EXPECT_EQ(line("press shift+tab\nprint focus"), "modes/btn_classic");
  // Backwards from the first wraps round to the last: the bottom row's right end.
  EXPECT_EQ(line("press shift+tab\npress shift+tab\npress shift+tab\npress shift+tab\nprint focus"),
            "bottomBar/btn_moreGame");

  // Enter on the gear opens the settings panel; its dimmer keeps the focus inside it.
  while (line("print focus") != "bottomBar/btn_setting") run("press shift+tab\n");
  run("press enter\nwait 0.8\n");
  ASSERT_TRUE(settingsShowing());
  Object* panel = runtime().root().findDeep("Settings");
  for (int i = 0; i < 12; ++i) {
    run("press tab\n");
    Object* f = platform::KeyboardFocus::instance->focused();
    ASSERT_NE(f, nullptr);
    bool inside = false;
    for (Object* o = f; o; o = o->parent()) inside = inside || o == panel;
    EXPECT_TRUE(inside) << f->name();
  }
  while (line("print focus") != "SettingPanel/btn_close") run("press tab\n");
  run("press space\nwait 0.8\n");
  EXPECT_FALSE(settingsShowing());
  EXPECT_EQ(line("print focus"), "-") << "the closed panel's button lost the focus";

  // A mouse press hides the ring.
  run("press tab\n");
  EXPECT_TRUE(ring->activeInHierarchy());
  run("tap txt_choose\nwait 0.2\n");
  EXPECT_FALSE(ring->activeInHierarchy());
}

TEST_F(KeyboardPlayTest, OnTheBoardTabPicksPiecesAndTheRingStandsAside) {
  start("classic", "GamePlay");
  run("press tab\n");
  EXPECT_EQ(line("print focus"), "-");
  EXPECT_TRUE(GamePlay::instance->holdingPiece());
  Object* ring = runtime().root().find("FocusRing");
  EXPECT_TRUE(!ring || !ring->activeInHierarchy());
}

}  // namespace
