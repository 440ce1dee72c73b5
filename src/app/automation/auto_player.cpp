#include "app/automation/auto_player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "app/automation/game_hooks.h"
#include "app/automation/object_path.h"
#include "board/block.h"
#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "board/model/rules.h"
#include "board/model/replay.h"
#include "board/replay_files.h"
#include "persistence/game_data_manager.h"
#include "persistence/prefs_access.h"
#include "persistence/saved_game.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/tween_manager.h"
#include "shell/game_controller.h"
#include "shell/main_screen.h"

namespace app {

using board::BlockManager;
using board::BlockTrayManager;
using board::GamePlay;
using persistence::GameDataManager;
using shell::GameMode;
namespace keys = persistence::keys;

namespace {

constexpr int kMaxMovesPerGame = 400;
// How often the player does each thing, per placement.
constexpr float kGreedy = 0.3f, kUndo = 0.06f, kScissor = 0.03f, kReset = 0.03f, kLeave = 0.02f;
constexpr float kRetry = 0.4f;

const char* ModeButton(GameMode mode) {
  switch (mode) {
    case GameMode::plus: return "btn_plus";
    case GameMode::bomb: return "BtnTop_bomb";
    case GameMode::hexa: return "btn_hexa";
    case GameMode::timer: return "BtnTop_timer";
    default: return "btn_classic";
  }
}

std::string Cell(int row, int col) { return std::to_string(row) + "," + std::to_string(col); }

// Filled cells of the runner's board picture: bombs count as filled.
std::vector<std::string> Filled(std::vector<std::string> rows) {
  for (auto& r : rows) std::replace(r.begin(), r.end(), '*', '#');
  return rows;
}

}  // namespace

AutoPlayer::AutoPlayer(AutoPlayDriver& driver) : driver_(driver) {}

std::vector<GameMode> AutoPlayer::AllModes() {
  return {shell::kPlayModes.begin(), shell::kPlayModes.end()};
}

std::vector<std::string> AutoPlayer::report() const {
  std::vector<std::string> lines;
  char buf[256];
  std::snprintf(buf, sizeof buf, "autoplay: games %d moves %d slowest-frame %.2f ms (%s)", figures_.games,
                figures_.moves, figures_.slowestFrameSeconds * 1000, figures_.slowestFrameDuring.c_str());
  lines.push_back(buf);
  for (auto& [mode, m] : figures_.modes) {
    std::snprintf(buf, sizeof buf,
                  "autoplay %s: games %d moves %d undos %d scissors %d resets %d resumes %d retries %d best %lld",
                  shell::GameModeName(mode), m.games, m.moves, m.undos, m.scissors, m.resets, m.resumes, m.retries,
                  m.bestScore);
    lines.push_back(buf);
  }
  lines.push_back("autoplay replays: " + std::to_string(figures_.replays) + " finished games replayed to the same end");
  return lines;
}

std::string AutoPlayer::where() const {
  return "game " + std::to_string(game_) + " (" + shell::GameModeName(mode_) + ") move " + std::to_string(moveInGame_) +
         ": ";
}

bool AutoPlayer::chance(float p) { return driver_.runtime().random().value01() < p; }

bool AutoPlayer::run(const std::string& command, std::string& error) {
  if (driver_.execute(command, error)) {
    const double slowest = driver_.takeSlowestFrame();
    if (slowest > figures_.slowestFrameSeconds) {
      figures_.slowestFrameSeconds = slowest;
      figures_.slowestFrameDuring = command;
    }
    return true;
  }
  error = where() + command + ": " + error;
  return false;
}

bool AutoPlayer::topIs(const std::string& window) const {
  auto stack = driver_.hooks().windowStack();
  return !stack.empty() && stack.back() == window;
}

bool AutoPlayer::waitFor(const std::string& window, float seconds, std::string& error) {
  for (int i = 0; i < int(seconds * 60); ++i) {
    if (topIs(window)) return true;
    if (!frames(1, error)) return false;
  }
  if (topIs(window)) return true;
  std::string stack;
  for (auto& n : driver_.hooks().windowStack()) stack += " " + n;
  error = where() + "the window " + window + " did not open within " + std::to_string(int(seconds)) +
          " s (stack:" + stack + ")";
  return false;
}

// The adverts the game shows between games are closed as a player closes them.
bool AutoPlayer::closeCovers(std::string& error) {
  for (const char* close : {"Interstitial/btn_closeAd", "RewardedVideo/btn_closeAd"})
    if (FindByPathTail(driver_.runtime().root(), close, true))
      if (!run(std::string("tap ") + close, error) || !frames(30, error)) return false;
  return true;
}

AutoPlayer::Counts AutoPlayer::counts() {
  platform::Runtime& rt = driver_.runtime();
  return {rt.liveObjectCount(), rt.tweens().activeCount(), rt.timedCallCount()};
}

// ---- the player ------------------------------------------------------------------------

bool AutoPlayer::setUpPlayer(std::string& error) {
  // A returning player: terms accepted, every introduction seen, every mode open, a best
  // above the Survival threshold, and coins and props bought in the shop.
  auto atLeast = [](const keys::IntKey& key, int value) {
    if (persistence::Get(key) < value) persistence::Set(key, value);
  };
  persistence::Set(keys::protoAccept, 1);
  atLeast(keys::Classic_playedBefore, 1);
  atLeast(keys::Timer_playedBefore, 1);
  atLeast(keys::Plus_playedbefore, 1);
  atLeast(keys::Bomb_playedbefore, 1);
  atLeast(keys::Play_Hexa, 1);
  atLeast(keys::Play_HexHelp, 1);
  atLeast(keys::Key_GameOverCount, 1);
  persistence::Set(keys::playTimes, -1);
  persistence::Set(keys::ifShowTimeFirst, -1);
  const std::string classic = shell::GameModeName(GameMode::classic);
  const int unlock = shell::MainScreen::ScoreToUnlockedTime;
  if (persistence::Get(keys::bestscore, classic) < unlock) persistence::Set(keys::bestscore, classic, unlock);
  const std::string suffix = persistence::ModeSuffix(GameMode::classic);
  if (std::atoi(persistence::Get(keys::BestFor, suffix).c_str()) < unlock)
    persistence::Set(keys::BestFor, suffix, std::to_string(unlock));
  atLeast(keys::MyCoins, 100000);
  atLeast(keys::currentCountScissor, 100000);
  atLeast(keys::currentCountReset, 100000);
  scissorsOwned_ = persistence::Get(keys::currentCountScissor);
  resetsOwned_ = persistence::Get(keys::currentCountReset);

  // A menu built before the player was set up shows the locks and panels of a new one.
  if (!driver_.relaunch(uint64_t(driver_.runtime().random().range(1, 1 << 30)))) {
    auto* stack = shell::GameController::instance;
    if (!stack) {
      error = "autoplay: the screen stack is not running";
      return false;
    }
    while (platform::Object* top = stack->PopWindow()) platform::Object::Destroy(top);
    if (!driver_.hooks().spawnScreen("MainScreen", error)) return false;
  }
  return atMenu(error);
}

bool AutoPlayer::play(int gamesPerMode, const std::vector<GameMode>& modes, std::string& error) {
  if (!setUpPlayer(error)) return false;
  for (int round = 0; round < gamesPerMode; ++round)
    for (GameMode mode : modes) {
      ++game_;
      mode_ = mode;
      if (!playOneGame(mode, error)) return false;
    }
  return true;
}

// At the menu with everything settled: the counts must be those of the first visit.
bool AutoPlayer::atMenu(std::string& error) {
  if (!waitFor("MainScreen", 5, error)) return false;
  if (!frames(150, error) || !closeCovers(error) || !frames(30, error)) return false;
  Counts now = counts();
  if (!baseline_) {
    baseline_ = now;
    return true;
  }
  if (now == *baseline_) return true;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "back at the menu with %zu objects, %zu tweens and %zu timed calls; the first visit had %zu, %zu and %zu",
                now.objects, now.tweens, now.timedCalls, baseline_->objects, baseline_->tweens, baseline_->timedCalls);
  error = where() + buf;
  return false;
}

bool AutoPlayer::playOneGame(GameMode mode, std::string& error) {
  moveInGame_ = 0;
  if (!startFromMenu(mode, error)) return false;
  for (;;) {
    if (!playMoves(mode, error)) return false;
    bool retried = false;
    if (!finishGame(mode, retried, error)) return false;
    if (!retried) break;
    // A retry is a new game on the same screen.
    ++figures_.games;
    ++figures_.modes[mode].games;
    ++figures_.modes[mode].retries;
    ++game_;
    moveInGame_ = 0;
  }
  ++figures_.games;
  ++figures_.modes[mode].games;
  return atMenu(error);
}

// Taps the mode on the menu. A saved game of the mode comes back as the player left it;
// otherwise a new game starts.
bool AutoPlayer::startFromMenu(GameMode mode, std::string& error) {
  const bool pending = persistence::Get(keys::Key_Date) != "Null";
  if (!run(std::string("tap ") + ModeButton(mode), error) || !waitFor("GamePlay", 3, error)) return false;
  if (!frames(60, error)) return false;
  auto* data = GameDataManager::instance;
  auto* play = GamePlay::instance;
  if (!data || !play) {
    error = where() + "the gameplay screen has no game";
    return false;
  }
  auto saved = saved_.find(mode);
  const bool expectResume = pending && saved != saved_.end() && !saved->second.empty() && saved->second.back().score > 0;
  if (data->ActivingLastSession != expectResume) {
    error = where() + (expectResume ? "the saved game with score " + std::to_string(saved->second.back().score) +
                                          " was not resumed"
                                    : std::string("a game was resumed although none was saved"));
    return false;
  }
  if (expectResume) {
    states_ = saved->second;
    ++figures_.modes[mode].resumes;
    if (!checkBoard(states_.back().board, "the resume", error)) return false;
  } else {
    std::string e;
    states_ = {State{0, currentBoard(e)}};
    for (auto& row : states_.back().board)
      if (row.find('#') != std::string::npos) {
        error = where() + "a new game starts on a board with filled cells";
        return false;
      }
  }
  return checkGame(expectResume ? "the resume" : "the start", error);
}

bool AutoPlayer::playMoves(GameMode mode, std::string& error) {
  auto& m = figures_.modes[mode];
  while (moveInGame_ < kMaxMovesPerGame) {
    GamePlay* play = GamePlay::instance;
    if (!play) {
      error = where() + "the gameplay screen went away";
      return false;
    }
    if (play->IsGameOvers) return true;
    // Something other than a placement now and then.
    // Each of them also happens at least once per mode, early, so that a short run has
    // them all.
    const bool timer = mode == GameMode::timer;
    platform::Object* undoButton = FindByPathTail(driver_.runtime().root(), "btn_undo", true);
    if (!timer && undoButton && states_.size() > 1 && (chance(kUndo) || (m.undos == 0 && moveInGame_ >= 3))) {
      if (!undo(error)) return false;
      ++m.undos;
      continue;
    }
    if (scissorsOwned_ > 0 && (chance(kScissor) || (m.scissors == 0 && moveInGame_ >= 2))) {
      if (!useScissor(error)) return false;
      continue;
    }
    if (resetsOwned_ > 0 && (chance(kReset) || (m.resets == 0 && moveInGame_ >= 4))) {
      if (!useReset(error)) return false;
      continue;
    }
    if (states_.size() > 1 && (chance(kLeave) || (m.resumes == 0 && moveInGame_ >= 5))) {
      if (!leaveAndResume(mode, error)) return false;
      continue;
    }
    bool placed = false;
    if (!placeOne(mode, placed, error)) return false;
    if (!placed) continue;
    ++m.moves;
    ++figures_.moves;
    m.bestScore = std::max(m.bestScore, states_.back().score);
  }
  // A game that goes on and on is left through the settings panel; its copy stays saved.
  bool left = false;
  if (!leaveThroughSettings(left, error)) return false;
  if (left) saved_[mode] = states_;
  return true;
}

// The in-game settings panel's home: the game is saved as it stands and the menu opens.
// Not when the game has just ended (its banner takes the taps).
bool AutoPlayer::leaveThroughSettings(bool& left, std::string& error) {
  left = false;
  if (!run("tap btn_setting", error) || !frames(60, error)) return false;
  if (!FindByPathTail(driver_.runtime().root(), "SettingPanel/btn_rateOrHome", true)) {
    if (GamePlay::instance && GamePlay::instance->IsGameOvers) return true;
    error = where() + "the gear did not open the settings panel";
    return false;
  }
  if (!run("tap SettingPanel/btn_rateOrHome", error)) return false;
  left = true;
  return true;
}

bool AutoPlayer::placeOne(GameMode mode, bool& placed, std::string& error) {
  placed = false;
  auto moves = possibleMoves();
  GamePlay* play = GamePlay::instance;
  if (moves.empty()) {
    // Nothing fits: the game must end by itself.
    for (int i = 0; i < 120 && play && !play->IsGameOvers; ++i) {
      if (!frames(1, error)) return false;
      play = GamePlay::instance;
    }
    if (play && !play->IsGameOvers) {
      std::string e, tray;
      for (auto& name : driver_.hooks().tray(e).value_or(std::vector<std::string>{})) tray += " " + name;
      error = where() + "no tray piece fits anywhere, yet the game goes on (tray:" + tray + ")";
      return false;
    }
    return true;
  }
  const Move* chosen = &moves[size_t(driver_.runtime().random().range(0, int(moves.size())))];
  if (chance(kGreedy))
    chosen = &*std::max_element(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.points < b.points; });
  const Move move = *chosen;

  const int before = play->TotalMoves;
  const bool overBefore = play->IsGameOvers;
  if (!run("drag " + std::to_string(move.slot) + " " + std::to_string(move.row) + " " + std::to_string(move.col), error))
    return false;
  ++moveInGame_;
  // Let the save after the placement happen (0.2 s) before anything else is done.
  if (!frames(15, error)) return false;
  play = GamePlay::instance;
  if (!play) {
    error = where() + "the gameplay screen went away during a placement";
    return false;
  }
  if (play->TotalMoves == before) {
    // Only the end of a timer or bomb game during the drag may refuse a fitting piece.
    if (play->IsGameOvers && !overBefore) return true;
    error = where() + "the piece of slot " + std::to_string(move.slot) + " did not go to " + Cell(move.row, move.col) +
            " although it fits there";
    return false;
  }
  placed = true;
  states_.push_back(State{states_.back().score + move.points, move.after});
  // The placement saves the game as it stands after the piece landed.
  saved_[mode] = states_;
  propsSinceMove_ = {};
  if (play->IsGameOvers) return true;  // an exploded bomb or an empty time bar changes the board on its own
  return checkBoard(move.after, "the placement", error) && checkGame("the placement", error);
}

bool AutoPlayer::undo(std::string& error) {
  const bool snapshot = GameDataManager::instance && !GameDataManager::instance->lastMoveData.empty();
  if (!run("tap btn_undo", error) || !frames(30, error)) return false;
  if (GamePlay::instance && GamePlay::instance->IsGameOvers) return true;
  // With no move to take back the undo changes nothing.
  if (snapshot) {
    states_.pop_back();
    // The props used since the move come back with it.
    scissorsOwned_ += propsSinceMove_.first;
    resetsOwned_ += propsSinceMove_.second;
    propsSinceMove_ = {};
    saved_[mode_] = states_;
    if (persistence::Get(keys::currentCountScissor) != scissorsOwned_ ||
        persistence::Get(keys::currentCountReset) != resetsOwned_) {
      error = where() + "after the undo the player owns " + std::to_string(persistence::Get(keys::currentCountScissor)) +
              " scissors and " + std::to_string(persistence::Get(keys::currentCountReset)) + " resets, not " +
              std::to_string(scissorsOwned_) + " and " + std::to_string(resetsOwned_);
      return false;
    }
  }
  return checkBoard(states_.back().board, "the undo", error) && checkGame("the undo", error);
}

bool AutoPlayer::useScissor(std::string& error) {
  auto* tray = BlockTrayManager::instance;
  std::vector<int> slots;
  for (int s = 0; tray && s < BlockTrayManager::kSlots; ++s)
    if (tray->PieceInSlot(s)) slots.push_back(s);
  if (slots.empty()) return frames(1, error);
  const int slot = slots[size_t(driver_.runtime().random().range(0, int(slots.size())))];
  if (!run("tap Btn_Scissor", error) || !frames(5, error)) return false;
  if (!FindByPathTail(driver_.runtime().root(), "choose_layout", true)) {
    if (GamePlay::instance && GamePlay::instance->IsGameOvers) return true;
    error = where() + "the scissor did not offer the pieces to cut";
    return false;
  }
  if (!run("tap choose_layout/choose" + std::to_string(slot), error) || !frames(20, error)) return false;
  return checkPropSpent(keys::currentCountScissor, scissorsOwned_, figures_.modes[mode_].scissors, "scissor", error);
}

bool AutoPlayer::useReset(std::string& error) {
  // The reset ignores a second press within 0.8 s; wait past that first.
  if (!frames(50, error) || !run("tap Btn_Reset", error) || !frames(60, error)) return false;
  return checkPropSpent(keys::currentCountReset, resetsOwned_, figures_.modes[mode_].resets, "reset", error);
}

bool AutoPlayer::checkPropSpent(const keys::IntKey& count, int& owned, int& used, const std::string& prop,
                                std::string& error) {
  if (GamePlay::instance && GamePlay::instance->IsGameOvers) {
    // The game ended meanwhile (a timer game); the tap may have met the game-over banner.
    owned = persistence::Get(count);
    return true;
  }
  --owned;
  (&count == &keys::currentCountScissor ? propsSinceMove_.first : propsSinceMove_.second) += 1;
  if (persistence::Get(count) != owned) {
    error = where() + "the " + prop + " count is " + std::to_string(persistence::Get(count)) + " after one use, not " +
            std::to_string(owned);
    return false;
  }
  saved_[mode_] = states_;  // a prop saves the game as it stands, tray and all
  ++used;
  return checkGame("the " + prop, error);
}

// Quits half-way and comes back: a restart of the program when the driver can do it (the
// saved copy is the one made when the last piece was picked up or the last prop was used),
// the in-game settings' home otherwise (which saves the game as it stands).
bool AutoPlayer::leaveAndResume(GameMode mode, std::string& error) {
  if (driver_.relaunch(uint64_t(driver_.runtime().random().range(1, 1 << 30)))) {
    baseline_.reset();
  } else {
    bool left = false;
    if (!leaveThroughSettings(left, error)) return false;
    if (!left) return true;  // the game ended meanwhile
    saved_[mode] = states_;
  }
  if (!atMenu(error)) return false;
  return startFromMenu(mode, error);
}

bool AutoPlayer::finishGame(GameMode mode, bool& retried, std::string& error) {
  retried = false;
  GamePlay* play = GamePlay::instance;
  if (!play || !play->IsGameOvers) return true;  // left through the settings panel
  saved_.erase(mode);
  if (!checkReplay(error)) return false;
  if (!waitFor("GameOver", 8, error) || !frames(40, error) || !closeCovers(error)) return false;
  if (chance(kRetry) || figures_.modes[mode].retries == 0) {
    // The tray slides back in over the first second of the new game.
    // The advert that follows a game over comes as the player leaves the card.
    if (!run("tap btn_retry", error) || !frames(90, error) || !closeCovers(error)) return false;
    if (!topIs("GamePlay") && !waitFor("GamePlay", 2, error)) return false;
    std::string e;
    Board empty = currentBoard(e);
    states_ = {State{0, empty}};
    retried = true;
    return checkBoard(empty, "the retry", error) && checkGame("the retry", error);
  }
  return run("tap btn_home", error);
}

// The finished game replays through the rules to the same board, score and end.
bool AutoPlayer::checkReplay(std::string& error) {
  GamePlay* play = GamePlay::instance;
  if (!play || !play->hasGame() || !play->game().replayable()) return true;
  const board::model::Game& live = play->game();
  std::string why;
  const auto replay = board::model::ReadReplay(board::model::WriteReplay(board::model::ReplayOf(live)), why);
  const auto replayed = replay ? board::model::RunReplay(*replay, why) : std::nullopt;
  if (!replayed) {
    error = where() + "the game's replay is refused: " + why;
    return false;
  }
  if (!(replayed->grid() == live.grid()) || replayed->score() != live.score() || replayed->ended() != live.ended()) {
    error = where() + "the game's replay ends with the score " + std::to_string(replayed->score()) + ", not " +
            std::to_string(live.score());
    return false;
  }
  ++figures_.replays;
  // The long soak checks each game again through the command line's --replay --check.
  if (const char* keep = std::getenv("BLOCKPUZZLE_KEEP_REPLAYS"); keep && *keep)
    if (const auto& file = board::LastReplayFile()) {
      std::error_code ec;
      const std::string name = std::to_string(figures_.replays) + "-" + std::string(shell::GameModeName(mode_)) + "-" +
                               std::to_string(live.score()) + ".replay";
      std::filesystem::create_directories(keep, ec);
      std::filesystem::copy_file(*file, std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) platform::log::error("autoplay: could not keep the replay {}: {}", *file, ec.message());
    }
  return true;
}

// ---- what the player sees and expects --------------------------------------------------

AutoPlayer::Board AutoPlayer::currentBoard(std::string& error) const {
  auto rows = driver_.hooks().board(error);
  return rows ? Filled(*rows) : Board{};
}

namespace {

// The board as the player sees it, as the rules hold it ('#' filled, '.' empty).
board::model::Grid GridOf(const std::vector<std::string>& rows, board::model::BoardShape shape) {
  board::model::Grid grid(shape);
  for (board::model::CellPos p : grid.cells())
    if (size_t(p.row) < rows.size() && size_t(p.column) < rows[size_t(p.row)].size() &&
        rows[size_t(p.row)][size_t(p.column)] == '#')
      grid.at(p).filled = true;
  return grid;
}

}  // namespace

std::vector<AutoPlayer::Move> AutoPlayer::possibleMoves() const {
  namespace model = board::model;
  std::vector<Move> moves;
  auto* tray = BlockTrayManager::instance;
  std::string e;
  const Board board = currentBoard(e);
  if (!tray || board.size() != 9) return moves;
  const model::BoardShape shape = mode_ == GameMode::hexa ? model::BoardShape::hexagon : model::BoardShape::square;
  const model::ShapeSet& shapes = model::ShapesFor(shape);
  const model::Grid grid = GridOf(board, shape);
  for (int s = 0; s < BlockTrayManager::kSlots; ++s) {
    platform::Object* piece = tray->PieceInSlot(s);
    const int index = piece ? model::ShapeIndex(shapes, piece->name()) : -1;
    if (index < 0) continue;
    const model::Shape& piecesShape = shapes[size_t(index)];
    for (model::CellPos p : grid.cells()) {
      if (!model::Fits(grid, piecesShape, p)) continue;
      Move m{s, p.row, p.column, 0, board};
      for (model::CellPos d : piecesShape.cells) m.after[size_t(p.row + d.row)][size_t(p.column + d.column)] = '#';
      m.points = model::PlacementPoints(int(piecesShape.cells.size())) + linePoints(m.after);
      moves.push_back(std::move(m));
    }
  }
  return moves;
}

// The lines of the board's kind that are complete, cleared together: 50 * n * (n + 1).
int AutoPlayer::linePoints(Board& board) const {
  namespace model = board::model;
  const model::BoardShape shape = mode_ == GameMode::hexa ? model::BoardShape::hexagon : model::BoardShape::square;
  model::Grid grid = GridOf(board, shape);
  const auto lines = model::CompleteLines(grid);
  for (model::CellPos p : model::Clear(grid, lines)) board[size_t(p.row)][size_t(p.column)] = '.';
  return model::LinePoints(int(lines.size()));
}

bool AutoPlayer::checkBoard(const Board& expected, const std::string& after, std::string& error) const {
  std::string e;
  Board now = currentBoard(e);
  if (now == expected) return true;
  std::string text = where() + "after " + after + " the board is\n";
  for (auto& r : now) text += "  " + r + "\n";
  text += "but the player expected\n";
  for (auto& r : expected) text += "  " + r + "\n";
  error = text;
  return false;
}

bool AutoPlayer::checkGame(const std::string& after, std::string& error) const {
  auto fail = [&](const std::string& what) {
    error = where() + "after " + after + " " + what;
    return false;
  };
  GamePlay* play = GamePlay::instance;
  BlockManager* board = BlockManager::instance;
  GameDataManager* data = GameDataManager::instance;
  BlockTrayManager* tray = BlockTrayManager::instance;
  if (!play || !board || !data || !tray) return fail("the gameplay screen is not complete");
  const persistence::SavedGameState saved = data->game().state();

  // The board and the cell records.
  std::map<std::pair<int, int>, int> colours;
  for (const persistence::SavedCell& c : saved.cells) colours[{c.row, c.col}] = c.colour;
  for (const auto& cell : board->BlockList) {
    auto record = colours.find({cell.rowId, cell.columnId});
    if (record == colours.end())
      return fail("the cell " + Cell(cell.rowId, cell.columnId) + " has no record in the saved-game document");
    const int t = record->second;
    const bool recordedFilled = t >= 0 && t < int(play->blockSprites.size());
    if (recordedFilled != cell.isFilled)
      return fail("the cell " + Cell(cell.rowId, cell.columnId) + " is " + (cell.isFilled ? "filled" : "empty") +
                  " but its record says t=" + std::to_string(t));
  }

  // The score: the player's own sum of placement and line points.
  if (play->Score != states_.back().score)
    return fail("the score is " + std::to_string(play->Score) + " but the placements and lines make " +
                std::to_string(states_.back().score));

  // The tray and the three names of the document.
  for (int s = 0; s < BlockTrayManager::kSlots; ++s) {
    platform::Object* piece = tray->PieceInSlot(s);
    const std::string shown = piece ? piece->name() : "";
    const std::string& recorded = saved.tray[size_t(s)];
    if (shown != recorded)
      return fail("tray slot " + std::to_string(s) + " holds \"" + shown + "\" but the document names \"" + recorded + "\"");
  }

  // The bombs and the bomb records.
  std::set<std::tuple<int, int, int>> live, recorded;
  for (const auto& bomb : play->bombPlacingDetails) {
    live.emplace(bomb.block.rowId, bomb.block.columnId, bomb.counter);
    const board::BlockData* cell = board->FindCell(bomb.block.rowId, bomb.block.columnId);
    if (!cell || !cell->isFilled) return fail("the bomb on " + Cell(bomb.block.rowId, bomb.block.columnId) + " lies on an empty cell");
  }
  for (const persistence::SavedBomb& b : saved.bombs) recorded.emplace(b.row, b.col, b.rawCounter ? -1 : b.counter);
  if (live != recorded) {
    auto list = [](const std::set<std::tuple<int, int, int>>& s) {
      std::string out;
      for (auto [r, c, n] : s) out += " " + Cell(r, c) + "=" + std::to_string(n);
      return out.empty() ? std::string(" none") : out;
    };
    return fail("the bombs are" + list(live) + " but the document records" + list(recorded));
  }
  return true;
}

}  // namespace app
