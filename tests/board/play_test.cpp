// Whole moves through the headless game: picking up, dragging, dropping, clearing lines,
// scoring and the end of a game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/automation/canvas_rect.h"
#include "board/block.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/game_data_manager.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "support/game_fixture.h"

using board::BlockManager;
using board::BlockTrayManager;
using board::GamePlay;
using platform::Object;

namespace {

class PlayTest : public testing_support::GameTest {
 protected:
  void startGame(const char* mode = "classic", const char* screen = "GamePlay") {
    open(mode, screen);
    seconds(1.0f);  // the entrance animation
  }
  int filledCells() {
    int n = 0;
    for (auto& c : BlockManager::instance->BlockList) n += c.isFilled;
    return n;
  }
  void fill(int r, int c) { fillCell(r, c); }
  std::vector<std::string> tray() {
    std::string error;
    return hooks().tray(error).value_or(std::vector<std::string>{});
  }
  int score() { return GamePlay::instance->Score; }
  // The screen pixel of a canvas point (top-left origin, y down).
  platform::Vec2 pixel(float x, float y) {
    return runtime().screen().canvasToScreen(platform::ScreenMetrics::TopLeftToCanvas({x, y}));
  }
  // Presses the piece of tray slot `slot` and holds it still until it lifts, as a finger
  // would; the pointer then moves it with runtime().input().pointerMove(pixel(...)).
  void pressSlot(int slot) {
    std::string error;
    auto at = hooks().traySlotPoint(slot, error);
    ASSERT_TRUE(at) << error;
    runtime().input().pointerDown(pixel(at->first, at->second));
    frames(15);
    hooks().pointerPressedAt(*at);
  }
  // The cells that carry anything but the empty look or a placed block.
  std::vector<std::string> recolouredCells() {
    std::vector<std::string> odd;
    for (auto& c : BlockManager::instance->BlockList) {
      auto* img = c.block.get();
      bool emptyLook = img->sprite().empty() || img->color().a == 0;
      bool placedLook = !img->sprite().empty() && img->color() == platform::Color::White();
      if (c.isFilled ? !placedLook : !emptyLook)
        odd.push_back(std::to_string(c.rowId) + "," + std::to_string(c.columnId) + " " + img->sprite());
    }
    return odd;
  }
};

TEST_F(PlayTest, DropOnTheBoardPlacesAndScoresTenPerCellAndADropOffTheBoardChangesNothing) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    launch(seed);
    startGame();
    auto before = tray();
    Object* piece = BlockTrayManager::instance->PieceInSlot(0);
    ASSERT_NE(piece, nullptr);
    size_t cells = piece->get<board::Block>()->ObjectDetails.objectBlocksids.size();

    run("dragto 0 5 5\nwait 0.2\n");
    EXPECT_EQ(filledCells(), 0) << "seed " << seed;
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(tray(), before);
    EXPECT_EQ(piece->parent(), BlockTrayManager::instance->Slot(0)) << "the piece slides back into its slot";
    EXPECT_EQ(piece->rect().anchoredPosition(), platform::Vec2(0, 0));

    run("drag 0 4 4\nwait 0.5\n");
    EXPECT_EQ(filledCells(), int(cells)) << "seed " << seed;
    EXPECT_TRUE(BlockManager::instance->FindCell(4, 4)->isFilled) << "the anchor lands on the cell asked for";
    EXPECT_EQ(score(), 10 * int(cells));
    EXPECT_EQ(runtime().prefs().getInt("KeyScore", 0), 10 * int(cells));
    EXPECT_EQ(tray()[0], "-");
  }
}

TEST_F(PlayTest, LinesClearOnceAndScoreFiftyTimesNTimesNPlusOne) {
  struct Case {
    const char* what;
    const char* mode;
    const char* screen;
    std::vector<std::pair<int, int>> filled;
    const char* piece;
    int row, col;
    int lines;
  };
  std::vector<std::pair<int, int>> row4, crossing, three, four, diagonal;
  for (int c = 0; c < 9; ++c)
    if (c != 4) row4.push_back({4, c});
  crossing = row4;
  for (int r = 0; r < 9; ++r)
    if (r != 4) crossing.push_back({r, 4});
  for (int r : {3, 4, 5})
    for (int c = 0; c < 9; ++c)
      if (c != 4) three.push_back({r, c});
  for (int r : {2, 3, 4, 5})
    for (int c = 0; c < 9; ++c)
      if (c != 4) four.push_back({r, c});
  for (int r = 0; r < 9; ++r)  // the hexagonal column 4 runs through every row
    if (r != 4) diagonal.push_back({r, 4});
  const Case cases[] = {
      {"one row", "classic", "GamePlay", row4, "block_1x1", 4, 4, 1},
      {"a row and a column share the cell", "classic", "GamePlay", crossing, "block_1x1", 4, 4, 2},
      {"three rows", "classic", "GamePlay", three, "block_line3v", 3, 4, 3},
      {"four rows", "classic", "GamePlay", four, "block_line4v", 2, 4, 4},
      {"a hexagonal diagonal", "hexa", "GamePlay_hex", diagonal, "block_hex1", 4, 4, 1},
  };
  for (const Case& c : cases) {
    launch();
    startGame(c.mode, c.screen);
    for (auto [r, col] : c.filled) fill(r, col);
    Object* piece = putPiece(0, c.piece);
    int cells = int(piece->get<board::Block>()->ObjectDetails.objectBlocksids.size());
    int before = filledCells();
    run("drag 0 " + std::to_string(c.row) + " " + std::to_string(c.col) + "\nwait 1.5\n");
    int n = c.lines;
    EXPECT_EQ(score(), 10 * cells + 50 * n * (n + 1)) << c.what;
    EXPECT_EQ(runtime().prefs().getInt("Key_Count", -1), n) << c.what;
    int cleared = before + cells - filledCells();
    EXPECT_GT(cleared, 0) << c.what;
    for (auto& cell : BlockManager::instance->BlockList)
      if (!cell.isFilled) {
        auto rec = persistence::GameDataManager::instance->findBlock(cell.rowId, cell.columnId);
        EXPECT_EQ(rec.child("Type").intAttribute("t", 0), -1) << c.what << " cleared cells are recorded empty";
      }
  }
}

TEST_F(PlayTest, ScorePopupShowsPlacementAndLinePointsTogether) {
  startGame();
  std::vector<std::pair<int, int>> crossing;
  for (int i = 0; i < 9; ++i)
    if (i != 4) crossing.push_back({4, i}), crossing.push_back({i, 4});
  for (auto [r, c] : crossing) fill(r, c);
  putPiece(0, "block_1x1");
  run("drag 0 4 4\nwait 0.4\n");
  Object* popup = nullptr;
  GamePlay::instance->SwpanScorePos->visit([&](const Object& o) {
    if (o.name() == "scorePopup(Clone)") popup = const_cast<Object*>(&o);
    return true;
  });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->find("Five/Num")->get<platform::Text>()->text(), "+310");
}

TEST_F(PlayTest, HintAndPreviewNeverLeaveACellRecoloured) {
  startGame();
  for (int c = 0; c < 8; ++c) fill(4, c);  // row 4 waits for its last cell
  putPiece(0, "block_1x1");
  auto& rt = runtime();
  std::string error;
  pressSlot(0);
  // Over the completing cell: the hint shows and row 4 previews in the piece's colour.
  auto over = hooks().boardCellPoint(4, 8, error);
  auto p = hooks().pointerForAnchor(0, *over);
  rt.input().pointerMove(pixel(p.first, p.second));
  frames(1);
  EXPECT_FALSE(GamePlay::instance->hintColorBlocks.empty());
  EXPECT_FALSE(GamePlay::instance->saveChangeColor.empty()) << "the row is previewed";
  // Moving on to a cell that does not complete anything.
  auto away = hooks().boardCellPoint(0, 0, error);
  p = hooks().pointerForAnchor(0, *away);
  rt.input().pointerMove(pixel(p.first, p.second));
  frames(1);
  EXPECT_TRUE(GamePlay::instance->saveChangeColor.empty());
  // Off the board, then released there.
  rt.input().pointerMove(pixel(360, 1250));
  frames(1);
  EXPECT_TRUE(GamePlay::instance->hintColorBlocks.empty());
  rt.input().pointerUp(pixel(360, 1250));
  frames(2);
  EXPECT_EQ(recolouredCells(), std::vector<std::string>{});
  EXPECT_EQ(filledCells(), 8);
}

// What a held piece shows: a soft shadow under each of its cells that follows it, and a
// glow over every line the drop would complete, lying along that line.
TEST_F(PlayTest, AHeldPieceCastsAShadowAndLightsTheLinesItWouldComplete) {
  startGame();
  for (int c = 0; c < 9; ++c)
    if (c != 4 && c != 5) fill(4, c);  // row 4 waits for the square's lower row
  for (int r = 0; r < 9; ++r)
    if (r != 3 && r != 4) fill(r, 4);  // column 4 for its left column
  putPiece(0, "block_square2");
  auto& rt = runtime();
  std::string error;
  auto rect = [&](const std::string& path) { return run("print rect " + path + "\n"); };
  auto active = [&](const std::string& path) { return run("print active " + path + "\n") == "true\n"; };
  auto litLines = [&] {
    int n = 0;
    for (int i = 0; i < 9; ++i) n += active("lineGlows/glow" + std::to_string(i));
    return n;
  };
  pressSlot(0);
  int shadows = 0;
  for (int i = 0; i < 9; ++i) shadows += active("heldShadow/shadow" + std::to_string(i));
  EXPECT_EQ(shadows, 4);

  // Where the pointer puts the square's anchor over (3, 4), and over (0, 0).
  const auto gap = hooks().pointerForAnchor(0, *hooks().boardCellPoint(3, 4, error));
  const auto corner = hooks().pointerForAnchor(0, *hooks().boardCellPoint(0, 0, error));
  rt.input().pointerMove(pixel(gap.first, gap.second));
  frames(2);
  EXPECT_EQ(litLines(), 2);
  // The shadow lies under the piece, a little below and to the right of its cells.
  platform::Object* piece = GamePlay::instance->SelectedObject.get();
  ASSERT_NE(piece, nullptr);
  const platform::Object* cell0 = piece->find("blocksContainer")->child(0);
  float cx, cy, cw, ch, sx, sy, sw, sh;
  std::sscanf(rect("heldShadow/shadow0").c_str(), "%f %f %f %f", &sx, &sy, &sw, &sh);
  std::sscanf(run("print rect " + cell0->path() + "\n").c_str(), "%f %f %f %f", &cx, &cy, &cw, &ch);
  EXPECT_GT(sx + sw / 2, cx + cw / 2);
  EXPECT_GT(sy + sh / 2, cy + ch / 2);
  EXPECT_LT(sy + sh / 2 - (cy + ch / 2), cw / 2);
  // One glow along row 4 and one down column 4, each over the whole line.
  float gx, gy, gw, gh, rx, ry, rw, rh;
  std::sscanf(rect("Block_4_0").c_str(), "%f %f %f %f", &rx, &ry, &rw, &rh);
  bool row = false, column = false;
  for (int i = 0; i < 2; ++i) {
    std::sscanf(rect("lineGlows/glow" + std::to_string(i)).c_str(), "%f %f %f %f", &gx, &gy, &gw, &gh);
    row |= gw > 640 && std::abs(gy + gh / 2 - (ry + rh / 2)) < 1;
    column |= gh > 640 && gw < 90;
  }
  EXPECT_TRUE(row && column);

  // Over a cell that completes nothing: nothing lit; put down: no shadow, no glow.
  rt.input().pointerMove(pixel(corner.first, corner.second));
  frames(1);
  EXPECT_EQ(litLines(), 0);
  rt.input().pointerMove(pixel(gap.first, gap.second));
  frames(1);
  EXPECT_EQ(litLines(), 2);
  rt.input().pointerUp(pixel(gap.first, gap.second));
  frames(2);
  EXPECT_EQ(litLines(), 0);
  EXPECT_FALSE(active("heldShadow"));
  seconds(1);
  EXPECT_EQ(filledCells(), 1) << "row 4 and column 4 cleared, the square's (3, 5) stays";
}

// The top bar's best stands centred with its trophy, and a score counting past the best
// carries it along: the best never shows less than the score.
TEST_F(PlayTest, TheBestStaysCentredAndNeverTrailsTheScore) {
  runtime().prefs().setInt("bestscore_classic", 100);
  startGame();
  GamePlay& play = *GamePlay::instance;
  for (int c = 0; c < 8; ++c) fill(4, c);
  putPiece(0, "block_1x1");
  std::string error;
  auto& rt = runtime();
  pressSlot(0);
  auto p = hooks().pointerForAnchor(0, *hooks().boardCellPoint(4, 8, error));
  rt.input().pointerMove(pixel(p.first, p.second));
  frames(1);
  rt.input().pointerUp(pixel(p.first, p.second));
  auto number = [](const std::string& shown) {
    std::string digits;
    for (char ch : shown) if (ch >= '0' && ch <= '9') digits += ch;
    return digits.empty() ? 0 : std::stoi(digits);
  };
  for (int f = 0; f < 90; ++f) {
    frames(1);
    const int score = number(play.txtScore->text()), best = number(play.txtBestScore->text());
    ASSERT_GE(best, score) << "frame " << f;
  }
  EXPECT_EQ(play.txtBestScore->text(), "110");
  float tx, ty, tw, th, lx, ly, lw, lh;
  std::sscanf(run("print rect BestScore/trophy\n").c_str(), "%f %f %f %f", &tx, &ty, &tw, &th);
  std::sscanf(run("print rect BestScore/txt-BestScore\n").c_str(), "%f %f %f %f", &lx, &ly, &lw, &lh);
  const float right = lx + play.txtBestScore->fitted().width;
  EXPECT_NEAR((tx + right) / 2, 360, 1.5f) << "trophy and number centred together";
}

// The "+N" and the combo word of a clear stand apart, both inside the board with their
// whole rise, wherever on the board the lines were completed.
TEST_F(PlayTest, ThePointsAndTheComboWordStayApartInsideTheBoard) {
  for (int row : {0, 4, 8}) {
    SCOPED_TRACE(row);
    launch();
    startGame();
    for (int c = 0; c < 9; ++c)
      if (c != 4) fill(row, c);
    for (int r = 0; r < 9; ++r)
      if (r != row) fill(r, 4);
    putPiece(0, "block_1x1");
    run("dragto 0 0 0\n");  // nowhere: back to its slot
    std::string error;
    auto at = hooks().boardCellPoint(row, 4, error);
    ASSERT_TRUE(at);
    platform::Object* parent = GamePlay::instance->SwpanScorePos.get();
    const platform::Rect board = app::CanvasRect(*parent);
    bool sawBoth = false;
    run("drag 0 " + std::to_string(row) + " 4\n");
    for (int f = 0; f < 60; ++f) {
      platform::Object *popup = nullptr, *word = nullptr;
      parent->visit([&](const platform::Object& o) {
        if (!o.activeInHierarchy()) return false;
        if (o.name() == "Num") popup = const_cast<platform::Object*>(&o);
        if (o.name() == "label" && o.parent() && o.parent()->name() == "cool2(Clone)") word = const_cast<platform::Object*>(&o);
        return true;
      });
      for (platform::Object* o : {popup, word})
        if (o) {
          const platform::Rect r = app::CanvasRect(*o);
          const float w = o->get<platform::Text>()->fitted().width;
          EXPECT_GE(r.x + (r.w - w) / 2, board.x - 0.5f) << o->path() << " frame " << f;
          EXPECT_LE(r.x + (r.w + w) / 2, board.x + board.w + 0.5f) << o->path() << " frame " << f;
          EXPECT_GE(r.y, board.y - 0.5f) << o->path() << " frame " << f;
          EXPECT_LE(r.y + r.h, board.y + board.h + 0.5f) << o->path() << " frame " << f;
        }
      if (popup && word) {
        sawBoth = true;
        const platform::Rect a = app::CanvasRect(*popup), b = app::CanvasRect(*word);
        const float fontA = popup->get<platform::Text>()->fitted().fontSize, fontB = word->get<platform::Text>()->fitted().fontSize;
        const float aTop = a.y + a.h / 2 - fontA / 2, aBottom = a.y + a.h / 2 + fontA / 2;
        const float bTop = b.y + b.h / 2 - fontB / 2, bBottom = b.y + b.h / 2 + fontB / 2;
        EXPECT_TRUE(aBottom <= bTop || bBottom <= aTop) << "the points cover the combo word, frame " << f;
      }
      frames(1);
    }
    EXPECT_TRUE(sawBoth);
  }
}

// A simple automatic player: tries every slot on every cell until nothing fits.
TEST_F(PlayTest, AGamePlayedToItsEndShowsTheBannerAndCountsOnce) {
  startGame();
  int moves = 0;
  for (bool placed = true; placed && moves < 500;) {
    placed = false;
    for (int slot = 0; slot < 3 && !placed; ++slot) {
      Object* piece = BlockTrayManager::instance->PieceInSlot(slot);
      if (!piece) continue;
      GamePlay& play = *GamePlay::instance;
      for (auto& cell : BlockManager::instance->BlockList) {
        play.SelectedObject = piece;
        bool fits = !cell.isFilled && play.CheckForEmptyBlocks(&cell.block->object());
        play.SelectedObject.reset();
        if (!fits) continue;
        run("drag " + std::to_string(slot) + " " + std::to_string(cell.rowId) + " " + std::to_string(cell.columnId) +
            "\n");
        placed = true;
        ++moves;
        break;
      }
    }
  }
  ASSERT_LT(moves, 500);
  seconds(0.5f);
  EXPECT_TRUE(GamePlay::instance->IsGameOvers);
  EXPECT_EQ(GamePlay::instance->txtGameOverReason->text(), "No Space to fit any block!");
  seconds(3.5f);
  EXPECT_EQ(runtime().prefs().getInt("playTimes", 0), 1);
  EXPECT_EQ(runtime().prefs().getInt("Key_GameOverCount", 0), 1);
}

TEST_F(PlayTest, OnlyTheFittingPieceStaysBright) {
  startGame();
  // Leave one empty cell: only a one-cell piece fits.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (r != 8 || c != 8) fill(r, c);
  putPiece(0, "block_line2h");
  putPiece(1, "block_1x1");
  putPiece(2, "block_square2");
  GamePlay::instance->CheckForRestObjectPlacing();
  auto alpha = [](int slot) {
    Object* piece = BlockTrayManager::instance->PieceInSlot(slot);
    return piece->child(0)->child(0)->get<platform::Image>()->color().a;
  };
  EXPECT_FLOAT_EQ(alpha(0), 0.25f);
  EXPECT_FLOAT_EQ(alpha(1), 1.0f);
  EXPECT_FLOAT_EQ(alpha(2), 0.25f);
  EXPECT_FALSE(GamePlay::instance->IsGameOvers);
}

}  // namespace
