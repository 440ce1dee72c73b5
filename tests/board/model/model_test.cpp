// The rules on their own: the board's cells and lines, fitting, scoring, bombs, the time
// bar and whole games with their replays, without any screen.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "board/model/game.h"
#include "board/model/replay.h"
#include "board/model/rules.h"
#include "platform/json.h"

namespace board::model {
namespace {

// The cells carry no bomb and share colour value 0. A position listed twice is simply written
// again, which the crossing-lines test relies on.
Grid Filled(BoardShape shape, const std::vector<CellPos>& cells) {
  Grid g(shape);
  for (CellPos p : cells) g.at(p) = Cell{true, 0, 0};
  return g;
}

// The path is relative to the asset root compiled in as BLOCKPUZZLE_SOURCE_ASSETS. A file that
// does not open reaches the parser as empty text.
platform::Json ReadAsset(const std::string& path) {
  std::ifstream in(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return platform::ParseJson(text.str());
}

// The first component of `type` anywhere under `node`, or null.
const platform::Json* FindComponent(const platform::Json& node, const std::string& type) {
  // A node's own components are tried before its children, so the match is the first in document
  // order. The result points into `node`, which must outlive it.
  if (node.contains("components"))
    for (const auto& c : node["components"])
      if (c.value("type", "") == type) return &c;
  if (node.contains("children"))
    for (const auto& child : node["children"])
      if (const auto* found = FindComponent(child, type)) return found;
  return nullptr;
}

// A plain player: the first slot and the first cell (row by row) where a piece fits.
bool PlayFirstFit(Game& game) {
  // False means either that no tray piece fits or that the game refused the move, so callers can
  // use it as a loop condition.
  const auto move = FirstFit(game.grid(), game.shapes(), game.tray());
  return move && game.place(move->slot, move->at).has_value();
}

TEST(BoardModelGrid, CellsAndLinesOfBothBoards) {
  Grid square(BoardShape::square), hex(BoardShape::hexagon);
  // 81 is 9 by 9, and 18 is nine rows plus nine columns. The hexagon's rows hold 5, 6, 7, 8, 9, 8,
  // 7, 6 and 5 cells, 61 in all, and its 27 lines are nine in each of three families.
  EXPECT_EQ(square.cells().size(), 81u);
  EXPECT_EQ(square.lines().size(), 18u);
  EXPECT_EQ(hex.cells().size(), 61u);
  EXPECT_EQ(hex.lines().size(), 27u);
  // Hexagon cells sit in the same 9 by 9 frame with two corners cut off. These checks agree with
  // row + column staying within 4 to 12: (0, 3) gives 3 and (8, 5) gives 13, both outside, while
  // (0, 4) is just inside.
  EXPECT_FALSE(hex.exists(0, 3));
  EXPECT_TRUE(hex.exists(0, 4));
  EXPECT_FALSE(hex.exists(8, 5));
  EXPECT_FALSE(square.exists(9, 0));
  EXPECT_FALSE(square.exists(-1, 3));
}

// Each hexagonal family clears on its own: a full line of one family and nothing else.
TEST(BoardModelGrid, EachHexagonalLineFamilyCompletesAlone) {
  // `cells` is the expected length of the line. Diagonals are numbered from 4 to 12, not from 0,
  // with the longest at 8.
  struct Case {
    LineFamily family;
    int index;
    size_t cells;
  } cases[] = {{LineFamily::row, 0, 5},    {LineFamily::row, 4, 9},      {LineFamily::column, 0, 5},
               {LineFamily::column, 8, 5}, {LineFamily::diagonal, 4, 5}, {LineFamily::diagonal, 8, 9},
               {LineFamily::diagonal, 12, 5}};
  const Grid empty(BoardShape::hexagon);
  for (const Case& c : cases) {
    const Line* line = nullptr;
    for (const Line& l : empty.lines())
      if (l.family == c.family && l.index == c.index) line = &l;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->cells.size(), c.cells);
    // Only the chosen line is filled. A line of another family shares at most one cell with it and
    // needs at least five, so exactly one line may come back.
    const auto full = CompleteLines(Filled(BoardShape::hexagon, line->cells));
    ASSERT_EQ(full.size(), 1u) << int(c.family) << " " << c.index;
    EXPECT_EQ(full[0].family, c.family);
    EXPECT_EQ(full[0].index, c.index);
  }
}

// The hexagonal screen's line lists walk exactly the model's columns and diagonals.
TEST(BoardModelGrid, HexagonalScreenLinesMatchTheModel) {
  const platform::Json screen = ReadAsset("UIScreens/GamePlay_hex.json");
  const platform::Json* play = FindComponent(screen, "GamePlay");
  ASSERT_NE(play, nullptr);
  const Grid hex(BoardShape::hexagon);
  // Sets make the order of the lines irrelevant, but the cells inside a line are still compared in
  // walking order.
  std::set<std::vector<std::pair<int, int>>> fromScreen, fromModel;
  for (const char* key : {"column1List", "column2List"})
    for (const auto& l : (*play)[key]) {
      std::vector<std::pair<int, int>> cells;
      // The walk ends as soon as either the row or the column passes its last value. Positions in
      // the frame but outside the hexagon are skipped, so a screen line may start or end beyond
      // the board's edge.
      for (int r = l["RowStartIndex"], c = l["columnStartIndex"]; r <= int(l["rowLastElement"]) &&
                                                                   c <= int(l["columnLastElement"]);
           r += int(l["AddtoRow"]), c += int(l["AddtoColumn"]))
        if (hex.exists(r, c)) cells.emplace_back(r, c);
      fromScreen.insert(cells);
    }
  // Rows are left out here, so the sets match only if the two screen lists hold no row either.
  for (const Line& l : hex.lines())
    if (l.family != LineFamily::row) {
      std::vector<std::pair<int, int>> cells;
      for (CellPos p : l.cells) cells.emplace_back(p.row, p.column);
      fromModel.insert(cells);
    }
  EXPECT_EQ(fromScreen, fromModel);
}

// The templates the screens show are the shapes the model deals.
TEST(BoardModelShapes, MatchTheTemplatePrefabs) {
  for (auto [file, shapes] : {std::pair{"Prefabs/ShapesSquare.json", &SquareShapes()},
                              std::pair{"Prefabs/ShapesHex.json", &HexShapes()}}) {
    const platform::Json prefab = ReadAsset(file);
    ASSERT_TRUE(prefab.contains("children")) << file;
    // Templates and shapes are paired by position, so a reordered prefab fails even with the same
    // shapes in it. Equal sizes also keep the index below valid for both lists.
    ASSERT_EQ(prefab["children"].size(), shapes->size()) << file;
    for (size_t i = 0; i < shapes->size(); ++i) {
      const auto& t = prefab["children"][i];
      const Shape& s = (*shapes)[i];
      EXPECT_EQ(t["name"], s.name);
      const platform::Json* block = FindComponent(t, "Block");
      ASSERT_NE(block, nullptr) << s.name;
      EXPECT_EQ(int((*block)["blockProbability"]), s.weight) << s.name;
      std::vector<CellPos> cells;
      for (const auto& c : (*block)["cells"]) cells.push_back({int(c[0]), int(c[1])});
      // The order of the cells counts too, not just which cells the shape covers.
      EXPECT_EQ(cells, s.cells) << s.name;
      const platform::Json* image = FindComponent(t, "Image");
      ASSERT_NE(image, nullptr) << s.name;
      const std::string sprite = (*image)["sprite"];
      // The sprite's last character is a digit counted from 1 while colours count from 0, so a
      // name ending in 3 means colour 2.
      EXPECT_EQ(sprite.back() - '1', s.colour) << s.name << " " << sprite;
    }
  }
}

// Each shape is dealt as often as its weight says, but the hexagonal flower, which turns
// into the single cell seven times in ten (and on a reset into another small shape five
// times in nine). The square board's shape 15 is never swapped.
TEST(BoardModelDeal, ShapesComeAsOftenAsTheirWeights) {
  // `shapes` is how many shapes from the front of the set are in play, and `flowerKept` is the
  // share of drawn flowers that stay flowers.
  struct Case {
    BoardShape board;
    int shapes;
    double flowerKept;
  } cases[] = {{BoardShape::square, kStandardShapes, 1.0}, {BoardShape::square, 29, 1.0}, {BoardShape::hexagon, 18, 0.3}};
  for (const Case& c : cases) {
    RandomStream random(11);
    const Deal deal(c.board, c.shapes, random);
    const ShapeSet& set = ShapesFor(c.board);
    int total = 0;
    for (int i = 0; i < c.shapes; ++i) total += set[size_t(i)].weight;
    // The pool's size is the sum of the weights in play, so a shape's plain share is its weight
    // over this total.
    ASSERT_EQ(int(deal.pool().size()), total);
    // Counters exist for the whole set, not just the shapes in play, so that a draw beyond them is
    // counted and caught by the last loop.
    std::vector<int> seen(set.size());
    const int draws = 60000;
    for (int k = 0; k < draws; ++k) ++seen[size_t(deal.draw(random))];
    for (int i = 0; i < c.shapes; ++i) {
      double expected = double(set[size_t(i)].weight) / total;
      // On the hexagonal board the flower's plain share is 3/70, about 0.043. Three tenths of
      // that, about 0.013, stays with the flower, and the other 0.03 is added to the single cell
      // below.
      if (i == kRareHexShape) expected *= c.flowerKept;
      if (i == kSingleCellShape && c.board == BoardShape::hexagon)
        expected += double(set[kRareHexShape].weight) / total * (1 - c.flowerKept);
      // With 60000 draws the standard deviation of a share is at most about 0.002, so 0.01 leaves
      // wide room for chance. The fixed seed makes the result repeatable.
      EXPECT_NEAR(double(seen[size_t(i)]) / draws, expected, 0.01) << set[size_t(i)].name;
    }
    for (size_t i = size_t(c.shapes); i < set.size(); ++i) EXPECT_EQ(seen[i], 0) << set[i].name;
  }
  RandomStream random(5);
  const Deal hex(BoardShape::hexagon, 18, random);
  int flowers = 0;
  for (int k = 0; k < 60000; ++k) flowers += hex.drawForReset(random) == kRareHexShape;
  // Four ninths of 3/70 is about 0.019. An ordinary draw would give about 0.013, which lies
  // outside the tolerance of 0.005, so the check tells the two swapping rules apart.
  EXPECT_NEAR(flowers / 60000.0, 3.0 / 70 * 4 / 9, 0.005);
}

TEST(BoardModelRules, FitsOnlyOnFreeCellsOfTheBoard) {
  const ShapeSet& square = SquareShapes();
  const Shape& line5h = square[size_t(ShapeIndex(square, "block_line5h"))];
  const Shape& cornerBr = square[size_t(ShapeIndex(square, "block_corner3_br(Clone)"))];
  Grid g(BoardShape::square);
  // The anchor is the left end of the line: from column 4 it covers columns 4 to 8, and from
  // column 5 it would need column 9.
  EXPECT_TRUE(Fits(g, line5h, {0, 4}));
  EXPECT_FALSE(Fits(g, line5h, {0, 5}));    // runs off the right edge
  EXPECT_FALSE(Fits(g, cornerBr, {0, 0}));  // reaches column -1
  EXPECT_TRUE(Fits(g, cornerBr, {0, 1}));
  // From (0, 0) the line covers columns 0 to 4, so this one filled cell blocks it although the
  // anchor itself is free.
  g.at(0, 2).filled = true;
  EXPECT_FALSE(Fits(g, line5h, {0, 0}));
  const Shape& hexLine = HexShapes()[size_t(ShapeIndex(HexShapes(), "block_hex3_h"))];
  EXPECT_FALSE(Fits(Grid(BoardShape::hexagon), hexLine, {0, 2}));  // a corner of the frame
  EXPECT_TRUE(Fits(Grid(BoardShape::hexagon), hexLine, {0, 4}));
}

TEST(BoardModelRules, PointsForCellsAndLines) {
  EXPECT_EQ(PlacementPoints(5), 50);
  // The values follow 50 * n * (n + 1): three lines give 50 * 3 * 4 = 600. Lines completed
  // together are therefore worth more than the same lines one by one.
  const int expected[] = {0, 100, 300, 600, 1000, 1500};
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(LinePoints(n), expected[n]) << n;
  // A row and a column crossing: two lines, their shared cell cleared once.
  std::vector<CellPos> cells;
  // Cell (4, 4) is pushed twice, so the 18 entries fill 17 cells.
  for (int i = 0; i < 9; ++i) cells.push_back({4, i}), cells.push_back({i, 4});
  Grid g = Filled(BoardShape::square, cells);
  // Both lines are found while the grid is still full. Clearing one before looking for the other
  // would take the shared cell and leave the second incomplete.
  const auto lines = CompleteLines(g);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(Clear(g, lines).size(), 17u);
  EXPECT_EQ(g.filledCount(), 0);
}

TEST(BoardModelRules, BombsDropEveryFifthMoveUpToTen) {
  // Move 0 drops nothing although it is a multiple of five. The drop grows with the length of the
  // game, from one at move 50 to two at 55 and three at 105, and is then cut to the room left
  // under ten: with 8 on the board, 3 becomes 2.
  struct Case {
    int moves, onBoard, drops;
  } cases[] = {{0, 0, 0}, {4, 0, 0}, {5, 0, 1}, {50, 3, 1}, {55, 3, 2}, {105, 3, 3}, {105, 8, 2}, {105, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(BombsToDrop(c.moves, c.onBoard), c.drops) << c.moves << " " << c.onBoard;
}

TEST(BoardModelRules, ABombAtZeroBlowsUpEveryBomb) {
  Grid g = Filled(BoardShape::square, {{0, 0}, {1, 1}, {2, 2}});
  g.at(0, 0).bomb = 2;
  // This counter goes from 1 to 0 and sets off the other bomb too, which would still have had 1
  // left. The two bomb cells are returned and emptied, and the plain filled cell (2, 2) stays.
  g.at(1, 1).bomb = 1;
  EXPECT_EQ(CountDownBombs(g).size(), 2u);
  EXPECT_EQ(g.filledCount(), 1);
  EXPECT_TRUE(Bombs(g).empty());
}

// Under a fixed seed, bomb games reach both ends of a new bomb's counter, and a cleared
// line takes its bomb with it.
TEST(BoardModelGame, BombCountersCoverTheirRange) {
  std::set<int> counters;
  bool lineTookBomb = false;
  // Games are played until all four counters and one bomb cleared by a line have been seen, with
  // 40 seeds as the limit.
  for (uint64_t seed = 1; seed <= 40 && (counters.size() < 4 || !lineTookBomb); ++seed) {
    Game game(shell::GameMode::bomb, seed);
    while (!game.over()) {
      // Both copies are taken before the move, because the bombs' old places and counters can't be
      // read from the grid afterwards.
      const auto before = Bombs(game.grid());
      const Grid was = game.grid();
      if (!PlayFirstFit(game)) break;
      // A bomb is new if its cell held none before the move. Its counter is read at once, before a
      // later move can lower it.
      for (CellPos p : Bombs(game.grid()))
        if (std::find(before.begin(), before.end(), p) == before.end()) counters.insert(game.grid().at(p).bomb);
      // A counter of 1 would run out on this very move, so only bombs that had more are
      // considered. With the game still going, an emptied cell then means a cleared line and not a
      // blast.
      for (CellPos p : before)
        if (!game.grid().at(p).filled && was.at(p).bomb > 1 && !game.over()) lineTookBomb = true;
    }
    // The loop also stops when no move can be made, so this catches a game that is stuck without
    // having ended.
    EXPECT_TRUE(game.over());
  }
  EXPECT_EQ(counters, (std::set<int>{6, 7, 8, 9}));
  EXPECT_TRUE(lineTookBomb);
}

TEST(BoardModelTimeBar, DrainsAlongItsEaseAndGainsPerLine) {
  TimeBar bar;
  EXPECT_EQ(bar.shownSeconds(), 47);
  // A width of 352 stands for the full 60 seconds, so 47 seconds give about 275.7.
  EXPECT_NEAR(bar.width(), 352.0f * 47 / 60, 0.01f);
  bar.drain(10'000'000);
  // The ease drains fast at first: the bar shows far less than the real time left.
  EXPECT_LE(bar.shownSeconds(), 11);
  EXPECT_EQ(bar.leftUs(), 37'000'000);
  const int shown = bar.shownSeconds();
  bar.add(5);
  // The gain is added to the seconds shown, not to the real time left: a bar showing 11 is set to
  // 16, not to 42. The ease then starts afresh, which is why the elapsed time is back at 0.
  EXPECT_EQ(bar.setTo(), shown + 5);
  EXPECT_EQ(bar.elapsedUs(), 0);
  bar.restart(58);
  bar.add(5);
  // 58 + 5 would be 63.
  EXPECT_EQ(bar.setTo(), 60);  // never above the full bar
  bar.drain(60'000'000);
  EXPECT_TRUE(bar.empty());
  EXPECT_EQ(bar.width(), 0);
}

TEST(BoardModelGame, ATimedGameEndsWhenTheBarRunsOutAndNotWhilePaused) {
  Game game(shell::GameMode::timer, 3);
  game.setPaused(true);
  // 3600 ticks of 16667 microseconds make about 60 seconds, more than the 47 a new bar holds, so a
  // pause that let time through would end the game here.
  for (int i = 0; i < 60 * 60; ++i) game.tick(16'667);
  EXPECT_FALSE(game.over());
  game.setPaused(false);
  // About 48 seconds of ticks, just over the bar's 47.
  for (int i = 0; i < 60 * 48 && !game.over(); ++i) game.tick(16'667);
  EXPECT_EQ(game.ended(), EndReason::time);
  // Once the game has ended, a placement is refused.
  EXPECT_FALSE(game.place(0, {0, 0}).has_value());
}

TEST(BoardModelGame, SameSeedSameGame) {
  for (shell::GameMode mode : shell::kPlayModes) {
    // `a` and `b` share a seed and must stay equal after every move, while `c` shows that another
    // seed leads elsewhere.
    Game a(mode, 99), b(mode, 99), c(mode, 100);
    int differ = 0;
    for (int m = 0; m < 30 && !a.over(); ++m) {
      ASSERT_EQ(PlayFirstFit(a), PlayFirstFit(b));
      PlayFirstFit(c);
      EXPECT_EQ(a.state(), b.state());
      // Two seeds may deal the same tray now and then, so the rounds that differ are counted and
      // only one is required.
      differ += a.tray() != c.tray();
    }
    EXPECT_GT(differ, 0) << shell::GameModeName(mode);
  }
}

TEST(BoardModelGame, UndoTakesBackTheMoveAndGivesBackItsProps) {
  Game game(shell::GameMode::classic, 5);
  ASSERT_TRUE(PlayFirstFit(game));
  // This is the state after the first move, the point that undoing the second must return to.
  const Snapshot before = game.state();
  ASSERT_TRUE(PlayFirstFit(game));
  // The slot just played may be empty, so the slots are tried in turn. The chain stops at the
  // first success, so exactly one scissor is spent.
  ASSERT_TRUE(game.scissor(0) || game.scissor(1) || game.scissor(2));
  ASSERT_TRUE(game.reset());
  // One undo goes back past the reset and the scissor to before the second placement, and reports
  // how many of each prop it hands back.
  const auto undone = game.undo();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->scissors, 1);
  EXPECT_EQ(undone->resets, 1);
  EXPECT_EQ(game.state(), before);
  EXPECT_FALSE(game.undo());  // one step only
  // The same move again deals the same pieces: the stream came back with the board.
  Game again = game;
  PlayFirstFit(game);
  PlayFirstFit(again);
  EXPECT_EQ(game.state(), again.state());
  // No undo in the timed mode.
  Game timed(shell::GameMode::timer, 5);
  ASSERT_TRUE(PlayFirstFit(timed));
  EXPECT_FALSE(timed.undo());
}

// Plays a game with every kind of input: placements, now and then a prop or an undo, and
// in the timed mode some time between moves and a pause.
Game PlayMixed(shell::GameMode mode, uint64_t seed, int maxMoves = 400) {
  Game game(mode, seed);
  // The inputs come from a stream of their own, so choosing them takes nothing from the random
  // numbers that deal the game's pieces.
  RandomStream choice(seed * 31 + 7);
  for (int m = 0; m < maxMoves && !game.over(); ++m) {
    for (int f = choice.range(1, 40); f > 0; --f) game.tick(16'667);
    switch (choice.range(0, 12)) {
      case 0: game.scissor(choice.range(0, 3)); break;
      case 1: game.reset(); break;
      case 2: game.undo(); break;
      // Half a second passes during the pause, so a replay must also reproduce time that does not
      // drain the bar.
      case 3: game.setPaused(true), game.tick(500'000), game.setPaused(false); break;
      default: break;
    }
    // The ticks or the prop above may already have ended the game, so that is checked before
    // another piece is placed.
    if (!game.over() && !PlayFirstFit(game)) break;
  }
  // About 70 seconds of ticks, more than a full 60-second bar, so a timed game that stopped for
  // want of moves still runs out its time.
  for (int f = 0; f < 60 * 70 && mode == shell::GameMode::timer && !game.over(); ++f) game.tick(16'667);
  return game;
}

TEST(BoardModelReplay, EveryModeReplaysToTheSameGame) {
  // The last seed needs more than 32 bits, so cutting it short anywhere on the way would deal a
  // different game.
  for (shell::GameMode mode : shell::kPlayModes)
    for (uint64_t seed : {1ull, 77ull, 123456789012345ull}) {
      const Game live = PlayMixed(mode, seed);
      std::string error;
      // The replay goes through its text form and back, so a value lost by either the writer or
      // the reader shows up in the comparisons below.
      const auto read = ReadReplay(WriteReplay(ReplayOf(live)), error);
      ASSERT_TRUE(read) << error;
      const auto replayed = RunReplay(*read, error);
      ASSERT_TRUE(replayed) << shell::GameModeName(mode) << " seed " << seed << ": " << error;
      EXPECT_EQ(replayed->state(), live.state()) << shell::GameModeName(mode);
      EXPECT_EQ(replayed->ended(), live.ended());
      // The replayed game must record the same inputs again, so its own replay would match the
      // first.
      EXPECT_EQ(replayed->log(), live.log());
    }
}

// The replay's JSON as one object, the way its text is laid out: compact, keys in order.
std::string WholeReplayText(const Replay& r) {
  platform::Json events = platform::Json::array();
  for (const Event& e : r.events) {
    // An event is an array of kind, frame and time, followed by what the kind needs: a placement
    // adds slot, row and column, a scissor only its slot.
    platform::Json one = {EventKindName(e.kind), e.frame, e.timeUs};
    if (e.kind == Event::Kind::place) one.push_back(e.slot), one.push_back(e.at.row), one.push_back(e.at.column);
    if (e.kind == Event::Kind::scissor) one.push_back(e.slot);
    events.push_back(one);
  }
  platform::Json doc = {{"format", "blockpuzzle-replay"}, {"version", Replay::kVersion},
                        {"mode", shell::GameModeName(r.mode)}, {"seed", std::to_string(r.seed)},
                        {"bar", r.startingBar}, {"events", events}, {"end", {r.endFrame, r.endTimeUs}}};
  // Score and moves are optional, and their keys are left out entirely when unset.
  if (r.score) doc["score"] = *r.score;
  if (r.moves) doc["moves"] = *r.moves;
  return doc.dump() + "\n";
}

TEST(BoardModelReplay, AWriterKeptForAGameWritesWhatAWholeWriteGives) {
  // One writer through a game's moves (undos and props shorten or change the log's end),
  // then through a second game: each text is the whole replay's.
  ReplayWriter writer;
  // The second seed starts a new log under the same writer, so nothing kept from the first game
  // may leak into its text.
  for (uint64_t seed : {3ull, 4ull}) {
    Game game(shell::GameMode::bomb, seed);
    RandomStream choice(seed);
    for (int m = 0; m < 60 && !game.over(); ++m) {
      game.tick(20'000);
      if (choice.range(0, 5) == 0) game.undo();
      if (choice.range(0, 9) == 0) game.scissor(choice.range(0, 3));
      PlayFirstFit(game);
      const Replay r = ReplayOf(game);
      // Comparing after every move shows at which step the writer's text first departs from the
      // reference.
      ASSERT_EQ(writer.write(r), WholeReplayText(r)) << "seed " << seed << " move " << m;
    }
  }
  // A replay without events follows a long one in the same writer, and a one-off write must give
  // the same text.
  Replay none;
  none.score.reset();
  EXPECT_EQ(writer.write(none), WholeReplayText(none));
  EXPECT_EQ(WriteReplay(none), WholeReplayText(none));
}

TEST(BoardModelReplay, AResumedGameGoesOnAsIfNeverLeft) {
  for (shell::GameMode mode : shell::kPlayModes) {
    Game whole(mode, 42);
    for (int m = 0; m < 12; ++m) whole.tick(100'000), PlayFirstFit(whole);
    // The resumed game is built from the saved state, the log and both clocks, so frame and time
    // stamps of later events carry on from those before.
    Game resumed = Game::Resume(mode, whole.seed(), whole.state(), whole.log(), whole.frame(), whole.timeUs(), true);
    for (int m = 0; m < 30; ++m) {
      whole.tick(100'000), resumed.tick(100'000);
      EXPECT_EQ(PlayFirstFit(whole), PlayFirstFit(resumed));
    }
    EXPECT_EQ(whole.state(), resumed.state()) << shell::GameModeName(mode);
    std::string error;
    // The log holds the moves from before the resume as well, so the whole game can be replayed
    // from its seed.
    EXPECT_TRUE(RunReplay(ReplayOf(resumed), error)) << error;
  }
}

TEST(BoardModelReplay, TamperedReplaysAreRefusedWithAReason) {
  Game live(shell::GameMode::classic, 8);
  while (PlayFirstFit(live)) {
  }
  ASSERT_TRUE(live.over());
  const Replay honest = ReplayOf(live);
  std::string error;
  // The untouched replay must pass first, or the refusals below would prove nothing about the
  // changes.
  ASSERT_TRUE(RunReplay(honest, error)) << error;

  // Each change is made to a fresh copy of the honest replay, and `reason` is a piece of text the
  // error must contain.
  struct Case {
    const char* what;
    std::function<void(Replay&)> tamper;
    const char* reason;
  } cases[] = {
      {"piece moved onto a filled cell",
       [](Replay& r) { r.events[1].at = r.events[0].at; }, "does not fit"},
      {"a move after the end",
       [](Replay& r) { r.events.push_back(r.events.back()); }, "after the game ended"},
      {"a better score", [](Replay& r) { *r.score += 10; }, "score"},
      {"fewer moves", [](Replay& r) { *r.moves -= 1; }, "moves"},
  };
  for (const Case& c : cases) {
    Replay r = honest;
    c.tamper(r);
    // Cleared so that a message left by an earlier case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(RunReplay(r, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(BoardModelReplay, MalformedTextsAreNoReplays) {
  // Besides empty text, a wrong top-level type and a wrong header, these cover a negative seed,
  // one beyond 64 bits, an unknown event, slot 3 where slots run from 0 to 2, frames going back
  // from 5 to 4, row 9 and a negative score.
  const char* texts[] = {
      "",
      "[]",
      "{\"format\":\"other\"}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":9,\"mode\":\"classic\",\"seed\":\"1\",\"events\":[]}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":1,\"mode\":\"menu\",\"seed\":\"1\",\"events\":[]}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":1,\"mode\":\"classic\",\"seed\":\"-1\",\"events\":[]}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":1,\"mode\":\"classic\",\"seed\":\"99999999999999999999\","
      "\"events\":[]}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":1,\"mode\":\"classic\",\"seed\":\"1\",\"events\":[[\"fly\",0,0]]}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":1,\"mode\":\"classic\",\"seed\":\"1\","
      "\"events\":[[\"place\",0,0,3,0,0]]}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":1,\"mode\":\"classic\",\"seed\":\"1\","
      "\"events\":[[\"place\",5,0,0,0,0],[\"reset\",4,0]]}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":1,\"mode\":\"classic\",\"seed\":\"1\","
      "\"events\":[[\"place\",0,0,0,9,0]]}",
      "{\"format\":\"blockpuzzle-replay\",\"version\":1,\"mode\":\"classic\",\"seed\":\"1\",\"events\":[],"
      "\"score\":-5}",
  };
  for (const char* text : texts) {
    std::string error;
    EXPECT_FALSE(ReadReplay(text, error)) << text;
    // A refusal must also explain itself, so an empty message fails.
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace board::model
