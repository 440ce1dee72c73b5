// The tray of a gameplay screen: the shape templates, the weighted pool, dealing and
// refilling the three slots, what a deal records for resuming and undoing, the reset
// prop and a new game on the same screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "board/block.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "support/game_fixture.h"

using board::Block;
using board::BlockManager;
using board::BlockTrayManager;
using board::GamePlay;
using persistence::GameDataManager;
using platform::Object;

namespace {

// Checks the tray from its templates to the pieces a player drags. Tests open a screen in some
// mode, then compare up to three views of the same deal: the pieces in the slots, the short names
// in preferences and the saved document. Later tests go on to resume, undo, reset and tint, and
// check that these views and the board stay in step. Saved state and settings have to be in place
// before the screen opens, because opening it is what deals or restores the pieces.
class TrayTest : public testing_support::GameTest {
 protected:
  // The accessors look the object up on each call, so they stay right when a test launches again
  // or opens another screen.
  BlockTrayManager& tray() { return *BlockTrayManager::instance; }
  GameDataManager& data() { return *GameDataManager::instance; }
  platform::Preferences& prefs() { return runtime().prefs(); }

  std::vector<std::string> recordedDeal() {
    std::vector<std::string> out;
    // The default "?" marks a slot with no record, which no shape name can match by accident.
    for (int s = 0; s < 3; ++s) out.push_back(prefs().getString("Key_Block" + std::to_string(s), "?"));
    return out;
  }
  // Takes pieces out as placements do.
  void emptySlots(std::initializer_list<int> slots) {
    for (int s : slots) Object::Destroy(tray().PieceInSlot(s));
  }
  void emptyTray() { emptySlots({0, 1, 2}); }
  const Block& templateBlock(size_t index) { return *tray().blockList.at(index)->get<Block>(); }
};

// Turns a piece's name into the short form that preferences keep: "block_line3h(Clone)" loses its
// clone suffix, then its "block_" prefix, and gives "line3h". A name without the prefix keeps the
// rest as it is.
std::string Suffix(const std::string& pieceName) {
  std::string s = board::WithoutCloneSuffix(pieceName);
  return s.rfind("block_", 0) == 0 ? s.substr(6) : s;
}

TEST_F(TrayTest, TemplatesDescribeTheirCellsAsDrawn) {
  struct Case { const char* mode; const char* screen; size_t minimum; bool hex; };
  for (const Case& c : {Case{"plus", "GamePlay", 27, false}, Case{"hexa", "GamePlay_hex", 16, true}}) {
    open(c.mode, c.screen);
    ASSERT_GE(tray().blockList.size(), c.minimum) << c.screen;
    std::set<std::string> names;
    for (size_t i = 0; i < tray().blockList.size(); ++i) {
      Object* t = tray().blockList[i].get();
      ASSERT_NE(t, nullptr) << c.screen << " template " << i;
      SCOPED_TRACE(t->name());
      EXPECT_EQ(t->name().rfind("block_", 0), 0u);
      // Pieces are looked up by name, on a resume for one, so two templates sharing a name could
      // not be told apart.
      EXPECT_TRUE(names.insert(t->name()).second) << "names are unique";
      EXPECT_FALSE(t->activeSelf());
      const Block& b = *t->get<Block>();
      const auto& shape = b.ObjectDetails;
      // A template's ID has to equal its index in the list, since the pool refers to templates by
      // index.
      EXPECT_EQ(shape.blockID, int(i));
      EXPECT_GE(b.blockProbability, 1);
      ASSERT_FALSE(shape.objectBlocksids.empty());
      // Cell offsets are counted from the first cell, so that one must be row 0, column 0.
      EXPECT_EQ(shape.objectBlocksids[0].rowID, 0);
      EXPECT_EQ(shape.objectBlocksids[0].columnId, 0);
      EXPECT_EQ(shape.totalBlocks, int(shape.objectBlocksids.size()));

      Object* cells = t->child(0);
      ASSERT_EQ(cells->name(), "blocksContainer");
      ASSERT_EQ(cells->childCount(), shape.objectBlocksids.size());
      ASSERT_EQ(shape.ColliderObject.get(), cells->child(0)) << "the anchor is the first cell";
      // Every cell sits where the board draws that offset; the shape is centred.
      const platform::Vec2 anchor = cells->child(0)->rect().localPosition();
      // The extents start far outside any real position, so the first cell replaces all four.
      float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
      for (size_t k = 0; k < cells->childCount(); ++k) {
        const auto& d = shape.objectBlocksids[k];
        const platform::Vec2 p = cells->child(k)->rect().localPosition();
        // Hex rows lean: each row down also moves half a cell right. An offset of row 1, column 0
        // is drawn at (36, -62.35) on the hex board and at (0, -72) on the square one.
        const float x = c.hex ? d.columnId * 72.0f + d.rowID * 36.0f : d.columnId * 72.0f;
        const float y = c.hex ? -d.rowID * 62.35f : -d.rowID * 72.0f;
        EXPECT_NEAR(p.x - anchor.x, x, 0.05f);
        EXPECT_NEAR(p.y - anchor.y, y, 0.05f);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        auto* image = cells->child(k)->get<platform::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->raycastTarget());
        EXPECT_EQ(image->sprite().rfind(c.hex ? "GAME-hex" : "GAME-block", 0), 0u);
      }
      // The outermost cell centres lie equally far from the middle when their minimum and maximum
      // add up to 0.
      EXPECT_NEAR(minX + maxX, 0, 0.05f);
      EXPECT_NEAR(minY + maxY, 0, 0.05f);
      // In the tray the whole piece, cells and all, keeps a margin from its slot's edge.
      Object* slot = tray().Slot(0);
      const platform::Vec2 cell = cells->child(0)->rect().sizeDelta();
      const float scale = BlockTrayManager::SlotScale(*t, *slot);
      // The margin is taken off both sides, hence twice its value from each dimension.
      const platform::Vec2 room = slot->rect().sizeDelta() - platform::Vec2{2, 2} * BlockTrayManager::kSlotMargin;
      // The extents run between cell centres, so one cell size is added to get the full width.
      // Three cells in a row span 144 between centres but 216 from edge to edge, if a cell is 72
      // wide.
      EXPECT_LE((maxX - minX + cell.x) * scale, room.x + 0.01f);
      EXPECT_LE((maxY - minY + cell.y) * scale, room.y + 0.01f);
    }
  }
}

TEST_F(TrayTest, DealtPiecesAreClonesThatKnowTheirOwnCells) {
  open("classic", "GamePlay");
  for (int s = 0; s < 3; ++s) {
    Object* slot = tray().Slot(s);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->name(), "objcontainer" + std::to_string(s + 1));
    ASSERT_EQ(slot->childCount(), 1u);
    Object* piece = slot->child(0);
    EXPECT_TRUE(piece->activeSelf());
    // The suffix "(Clone)" is 7 characters long.
    EXPECT_EQ(piece->name().substr(piece->name().size() - 7), "(Clone)");
    // At the tray's scale, or smaller when that keeps a long piece off its slot's edge.
    const float scale = piece->rect().localScale().x;
    EXPECT_LE(scale, BlockTrayManager::kTrayScale);
    EXPECT_LE(piece->rect().sizeDelta().x * scale, slot->rect().sizeDelta().x - 2 * BlockTrayManager::kSlotMargin + 0.01f);
    EXPECT_LE(piece->rect().sizeDelta().y * scale, slot->rect().sizeDelta().y - 2 * BlockTrayManager::kSlotMargin + 0.01f);
    EXPECT_FLOAT_EQ(piece->rect().anchoredPosition().x, 0);
    const Block& b = *piece->get<Block>();
    // The clone must point at its own first cell; a pointer copied from the template would still
    // lead to the template's cell.
    EXPECT_EQ(b.ObjectDetails.ColliderObject.get(), piece->child(0)->child(0)) << "the anchor of the clone";
    EXPECT_EQ(b.ObjectDetails.blockColor, piece->child(0)->child(0)->get<platform::Image>()->color());
  }
}

TEST_F(TrayTest, PoolHoldsEachTemplateAsOftenAsItsWeight) {
  struct Case { const char* mode; const char* screen; bool tutorial; bool all; };
  for (const Case& c : {Case{"classic", "GamePlay", false, false}, Case{"bomb", "GamePlay", false, false},
                        Case{"timer", "GamePlay", false, false}, Case{"plus", "GamePlay", false, true},
                        Case{"classic", "GamePlay", true, true}, Case{"hexa", "GamePlay_hex", false, true}}) {
    SCOPED_TRACE(std::string(c.mode) + (c.tutorial ? " tutorial" : ""));
    launch();
    // This goes after the launch and before the open: the pool has to be built with the tutorial
    // state already known.
    data().isHelpRunning = c.tutorial ? 1 : 0;
    open(c.mode, c.screen);
    const size_t templates = tray().blockList.size();
    // With 19 templates or fewer, the check that the later ones stay out of the pool would test
    // nothing.
    if (std::string(c.screen) == "GamePlay") { ASSERT_GT(templates, 19u) << "more templates than classic deals"; }
    // Classic, bomb and timer draw from the first 19 templates, indices 0 to 18. Plus, hexa and
    // the tutorial draw from them all.
    const size_t used = c.all ? templates : 19;
    for (size_t i = 0; i < templates; ++i) {
      const auto n = std::count(tray().ProbabilityPool.begin(), tray().ProbabilityPool.end(), int(i));
      // A template of weight 3 must appear three times in the pool, and one outside the mode's
      // range not at all.
      EXPECT_EQ(n, i < used ? templateBlock(i).blockProbability : 0) << "template " << i;
    }
  }
}

TEST_F(TrayTest, SmallPiecesWeighMoreThanTheBigSquare) {
  open("classic", "GamePlay");
  const int bigSquare = tray().TemplateIndex("block_square3");
  ASSERT_GE(bigSquare, 0);
  for (const char* small : {"block_1x1", "block_line2h", "block_line2v"}) {
    const int i = tray().TemplateIndex(small);
    ASSERT_GE(i, 0) << small;
    EXPECT_GT(templateBlock(size_t(i)).blockProbability, templateBlock(size_t(bigSquare)).blockProbability) << small;
  }
}

TEST_F(TrayTest, FullDealRecordsTheDealInPreferencesAndDocument) {
  open("classic", "GamePlay");
  seconds(1);
  const auto dealt = pieces();
  for (int s = 0; s < 3; ++s) {
    ASSERT_FALSE(dealt[size_t(s)].empty());
    EXPECT_EQ(recordedDeal()[size_t(s)], Suffix(dealt[size_t(s)]));
  }
  EXPECT_EQ(prefs().getInt("Key_Blockuum", -1), 3);
  EXPECT_EQ(documentNames(), dealt);
  EXPECT_EQ(data().currentMoveData, data().DocumentText());

  // Nothing is dealt until the tray is used up; then three pieces at once.
  ASSERT_TRUE(placeAnywhere(2));
  int left = 0;
  // Adds 1 for each slot that still holds a piece.
  for (const auto& name : pieces()) left += !name.empty();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(documentNames(), pieces());
  // Placing the third piece empties the tray, which brings the next deal at once, so no slot may
  // be empty afterwards.
  ASSERT_TRUE(placeAnywhere(1));
  for (const auto& name : pieces()) EXPECT_FALSE(name.empty());
  EXPECT_EQ(documentNames(), pieces());
  EXPECT_EQ(recordedDeal()[0], Suffix(pieces()[0]));
}

TEST_F(TrayTest, AResumeRestoresRecordedPiecesByNameAndDealsWhenUsedUp) {
  auto& saved = data().game();
  saved.setCurrentScore(30);
  saved.setCell(0, 0, 2);
  // The three slots cover three cases: a name with no template, a name that can be restored and a
  // slot already used. The first must come back empty rather than stop the resume or bring in
  // another piece.
  saved.setTray(0, "block_nosuchshape(Clone)");
  saved.setTray(1, "block_line3h(Clone)");
  saved.setTray(2, "");
  data().PlayFromLastStatus = true;
  // A deal writes 3 here, so a 7 that survives the opening proves that the resume did not deal.
  prefs().setInt("Key_Blockuum", 7);
  open("classic", "GamePlay");
  seconds(1);
  EXPECT_EQ(pieces(), (std::vector<std::string>{"", "block_line3h(Clone)", ""}));
  EXPECT_EQ(prefs().getInt("Key_Blockuum", -1), 7) << "a restore deals nothing";
  // The restored piece is the only one, so placing it uses up the tray and the count goes from 7
  // to 3.
  ASSERT_TRUE(placeAnywhere(1));
  for (const auto& name : pieces()) EXPECT_FALSE(name.empty());
  EXPECT_EQ(prefs().getInt("Key_Blockuum", -1), 3);
}

// Undoing the move that used up the tray and playing it again deals the same pieces: the
// game's random stream goes back with the board.
TEST_F(TrayTest, UndoOfTheMoveThatEmptiedTheTrayDealsTheSameAgain) {
  open("classic", "GamePlay");
  seconds(1);
  ASSERT_TRUE(placeAnywhere(2));
  // One piece is left at this point. Placing it triggers the deal, so undoing that move has to
  // bring back exactly this tray.
  const auto lastPiece = pieces();
  ASSERT_TRUE(placeAnywhere(1));
  const auto dealt = pieces();
  ASSERT_EQ(prefs().getInt("Key_Blockuum", -1), 3);
  board::BlockManager::instance->ProcessUndo();
  seconds(0.5f);
  EXPECT_EQ(pieces(), lastPiece);
  ASSERT_TRUE(placeAnywhere(1));
  EXPECT_EQ(pieces(), dealt);
}

TEST_F(TrayTest, ResetGameStartsAFreshGameOnTheSameScreen) {
  open("bomb", "GamePlay");
  GamePlay& play = *GamePlay::instance;
  BlockManager& cells = *BlockManager::instance;
  // The cell is filled both on the live board and in the document, because the reset has to clear
  // both.
  cells.BlockList[0].isFilled = true;
  data().createBlockElement(0, 0, 2);
  play.bombPlacingDetails.push_back({cells.BlockList[0], 4});
  play.Score = 240;
  play.TotalMoves = 9;
  // The undo record is given some text first, so that finding it empty later shows that the reset
  // cleared it.
  data().lastMoveData = data().DocumentText();
  // Weak handles turn null once their object is destroyed, which shows whether the old pieces are
  // really gone.
  std::vector<platform::Weak<Object>> old;
  for (int s = 0; s < 3; ++s) old.push_back(tray().PieceInSlot(s));

  tray().ResetGame();
  EXPECT_TRUE(data().lastMoveData.empty());
  EXPECT_EQ(data().currentMoveData, data().DocumentText());
  EXPECT_EQ(play.Score, 0);
  EXPECT_EQ(play.TotalMoves, 0);
  EXPECT_EQ(play.txtScore->text(), "0");
  EXPECT_TRUE(play.bombPlacingDetails.empty());
  for (const auto& record : data().game().document().root().children("block"))
    EXPECT_EQ(record.child("Type").intAttribute("t", 99), -1);
  for (const auto& row : board()) EXPECT_EQ(row.find('#'), std::string::npos) << row;

  seconds(0.2f);
  for (const auto& o : old) EXPECT_FALSE(o) << "the old pieces are gone";
  const auto dealt = pieces();
  for (const auto& name : dealt) EXPECT_FALSE(name.empty());
  EXPECT_EQ(documentNames(), dealt);
}

TEST_F(TrayTest, ResetPropReplacesThePiecesAndLeavesTheBoardAlone) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "R key" : "reset prop");
    // The setting is changed before the launch, so that the new run starts with it.
    configure = [byKey](platform::Settings& s) { s.developerShortcuts = byKey; };
    launch();
    open("bomb", "GamePlay");
    seconds(1);  // the screen's entrance slide is over
    GamePlay::instance->game().setCell({4, 4}, {true, 1, 3});
    GamePlay::instance->ShowBombs();
    const auto rows = board();
    Object& container = *tray().blockContainer;
    // The resting position is measured only after the slide, as the tray must return to this
    // height at the end.
    const platform::Vec2 home = container.rect().localPosition();
    std::vector<platform::Weak<Object>> old;
    for (int s = 0; s < 3; ++s) old.push_back(tray().PieceInSlot(s));

    if (byKey) {
      runtime().input().pressKey('r');
      frames(1);
    } else {
      tray().ResetGameBlock();
    }
    // The reset runs in stages. At 0.2 s the old pieces are still there but touches are blocked,
    // so none can be dragged while it is about to vanish. By 0.6 s they have been replaced, and by
    // 1.1 s the tray is opaque, back in place and takes touches again.
    seconds(0.2f);
    EXPECT_TRUE(old[0]) << "the pieces stay while the tray fades out";
    EXPECT_FALSE(container.get<platform::FadeGroup>()->blocksTouches());

    seconds(0.4f);
    for (const auto& o : old) EXPECT_FALSE(o);
    for (const auto& name : pieces()) EXPECT_FALSE(name.empty());
    seconds(0.5f);
    EXPECT_FLOAT_EQ(container.get<platform::FadeGroup>()->alpha(), 1);
    EXPECT_TRUE(container.get<platform::FadeGroup>()->blocksTouches());
    EXPECT_NEAR(container.rect().localPosition().y, home.y, 0.01f);
    // Only the tray changes: the filled cell and its bomb must outlive the reset.
    EXPECT_EQ(board(), rows);
    EXPECT_EQ(GamePlay::instance->bombPlacingDetails.size(), 1u);
  }
}

// R is a developer key: players never get three new pieces for free.
TEST_F(TrayTest, TheRKeyDealsNothingWithoutTheDeveloperSetting) {
  open("classic", "GamePlay");
  seconds(1);
  const auto before = pieces();
  runtime().input().pressKey('r');
  // With the developer key the pieces were replaced within 0.6 s, so a full second is long enough
  // to notice a deal.
  seconds(1);
  EXPECT_EQ(pieces(), before);
}

TEST_F(TrayTest, TintsDimAndRestoreOnePieceByName) {
  open("classic", "GamePlay");
  const std::string name = tray().PieceInSlot(0)->name();
  // Collects the opacity of each cell in a slot's piece, since the tint is applied to the cell
  // images.
  auto alphas = [&](int slot) {
    std::vector<float> out;
    Object* cells = tray().PieceInSlot(slot)->child(0);
    for (size_t k = 0; k < cells->childCount(); ++k) out.push_back(cells->child(k)->get<platform::Image>()->alpha());
    return out;
  };
  GamePlay::instance->GetNowBlocks(name);
  // A name that matches no piece must change nothing, and must leave the first piece dimmed.
  GamePlay::instance->GetNowBlocks("block_nosuchshape(Clone)");
  for (float a : alphas(0)) EXPECT_FLOAT_EQ(a, 0.25f);
  // Two slots may hold the same shape and so the same name. If slots 0 and 1 do, only slot 0 is
  // dimmed.
  for (int s : {1, 2})
    for (float a : alphas(s)) EXPECT_FLOAT_EQ(a, 1) << "only the first piece of that name";
  GamePlay::instance->ResColor(name);
  for (float a : alphas(0)) EXPECT_FLOAT_EQ(a, 1);
}

}  // namespace
