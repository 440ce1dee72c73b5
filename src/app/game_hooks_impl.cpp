/*
 * Answers automation commands by reading the live game through its singletons, which are looked up
 * again on each call because a gameplay screen may not be open. Most queries report failure by
 * returning nullopt and filling the error text with the command's name. Points are given on the
 * canvas with a top-left origin, the system the pointer uses. In a drag to a cell, traySlotPoint
 * says where to press, boardCellPoint where the anchor should land, and pointerForAnchor turns
 * that into a pointer position once the piece is held.
 */
#include "app/game_hooks_impl.h"

#include "board/block.h"
#include "board/block_manager.h"
#include "board/game_play.h"
#include "board/replay_files.h"
#include "platform/layout.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"

namespace app {

using platform::Object;

namespace {
const char* const kNoGame = "no gameplay screen is open";
}

bool GameHooksImpl::spawnScreen(const std::string& name, std::string& error) {
  auto* stack = shell::GameController::instance;
  if (!stack) {
    error = "spawn: the screen stack is not running";
    return false;
  }
  // Checked ahead of the spawn so that a mistyped name and a layout that fails to build give
  // different errors.
  if (!platform::Runtime::current().layouts().exists("UIScreens/" + name)) {
    error = "spawn: no screen layout UIScreens/" + name;
    return false;
  }
  Object* window = stack->SpawnUIScreen(name, true);
  if (!window) {
    error = "spawn: screen layout UIScreens/" + name + " could not be built";
    return false;
  }
  // The hexagonal board goes by the name of every gameplay screen.
  if (name == "GamePlay_hex") window->setName("GamePlay");
  return true;
}

std::vector<std::string> GameHooksImpl::windowStack() const {
  auto* stack = shell::GameController::instance;
  // A missing stack reads as an empty list, not as an error.
  return stack ? stack->windowNames() : std::vector<std::string>{};
}

// Changes the current mode only; no screen is opened or rebuilt here.
bool GameHooksImpl::setMode(const std::string& name, std::string& error) {
  auto mode = shell::GameModeFromName(name);
  if (!mode) {
    error = "mode: unknown mode " + name + " (classic, plus, bomb, hexa, timer, setting, Begin)";
    return false;
  }
  shell::SetCurrentGameMode(*mode);
  return true;
}

std::optional<std::vector<std::string>> GameHooksImpl::board(std::string& error) const {
  auto* manager = board::BlockManager::instance;
  if (!manager) {
    error = std::string("print board: ") + kNoGame;
    return std::nullopt;
  }
  // Starts as nine rows of nine spaces, so a position with no cell, as on a board that is not a
  // full square, stays blank in the output.
  std::vector<std::string> rows(9, std::string(9, ' '));
  for (const auto& cell : manager->BlockList) {
    // Keeps the writes below inside the 9 x 9 text; cells beyond it are not printed.
    if (cell.rowId < 0 || cell.rowId > 8 || cell.columnId < 0 || cell.columnId > 8) continue;
    char c = cell.isFilled ? '#' : '.';
    // A bomb takes precedence over the filled state, so a filled cell holding one prints '*' and
    // not '#'.
    if (auto* play = board::GamePlay::instance)
      for (const auto& bomb : play->bombPlacingDetails)
        if (bomb.block.rowId == cell.rowId && bomb.block.columnId == cell.columnId) c = '*';
    rows[size_t(cell.rowId)][size_t(cell.columnId)] = c;
  }
  return rows;
}

namespace {
// Null when no game is open, the container is absent or the index is out of range. The sign is
// tested before the cast, which would turn -1 into a huge index.
Object* TraySlot(int slot) {
  auto* play = board::GamePlay::instance;
  Object* tray = play ? play->object().find("GamePlay-Content/NextBlocks-Container") : nullptr;
  return tray && slot >= 0 && size_t(slot) < tray->childCount() ? tray->child(size_t(slot)) : nullptr;
}

// Goes from the widget's own rectangle to the canvas and then flips to the top-left origin, so the
// result does not depend on the widget's pivot.
platform::Vec2 TopLeftCentre(const Object& o) {
  return platform::ScreenMetrics::CanvasToTopLeft(o.rect().localToCanvas().apply(o.rect().localRect().center()));
}
}  // namespace

std::optional<std::vector<std::string>> GameHooksImpl::tray(std::string& error) const {
  if (!board::GamePlay::instance) {
    error = std::string("print tray: ") + kNoGame;
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    Object* slot = TraySlot(i);
    // A piece already marked for destruction is still a child for a while; it counts as gone, and
    // the slot shows "-" like an empty one.
    names.push_back(slot && slot->childCount() > 0 && !slot->child(0)->destroyRequested() ? slot->child(0)->name()
                                                                                           : "-");
  }
  return names;
}

std::optional<std::pair<long long, long long>> GameHooksImpl::score(std::string& error) const {
  auto* play = board::GamePlay::instance;
  if (!play) {
    error = std::string("print score: ") + kNoGame;
    return std::nullopt;
  }
  return std::make_pair((long long)play->Score, (long long)play->BestScore);
}

std::optional<std::string> GameHooksImpl::replayPath(std::string& error) const {
  if (const auto& path = board::LastReplayFile()) return *path;
  error = "print replay: no game has finished yet";
  return std::nullopt;
}

std::optional<std::pair<int, float>> GameHooksImpl::timer(std::string& error) const {
  auto* play = board::GamePlay::instance;
  if (!play) {
    error = std::string("print timer: ") + kNoGame;
    return std::nullopt;
  }
  Object* bar = play->Timer.get();
  // The second number is the bar's width, not a time; it is 0 when there is no bar.
  return std::make_pair(play->TimerValue, bar ? bar->rect().sizeDelta().x : 0.0f);
}

bool GameHooksImpl::settling() const {
  auto* play = board::GamePlay::instance;
  // True while a piece is being dragged or a line check is still running; without a game there is
  // nothing to wait for.
  return play && (play->IsOnDrag || play->lineCheckRunning());
}

std::optional<std::pair<float, float>> GameHooksImpl::traySlotPoint(int slot, std::string& error) const {
  // Aims at the slot itself and not at its piece, so an empty slot yields a point too.
  Object* s = TraySlot(slot);
  if (!s) {
    error = board::GamePlay::instance ? "drag: the tray has no slot " + std::to_string(slot)
                                      : std::string("drag: ") + kNoGame;
    return std::nullopt;
  }
  auto p = TopLeftCentre(*s);
  return std::make_pair(p.x, p.y);
}

std::pair<float, float> GameHooksImpl::pointerForAnchor(int slot, std::pair<float, float> anchor) const {
  // The held piece follows the pointer at a fixed offset; keep that offset for the target.
  auto* play = board::GamePlay::instance;
  // Needs a piece that is already selected; otherwise the target comes back unchanged.
  Object* piece = play ? play->SelectedObject.get() : nullptr;
  auto* block = piece ? piece->get<board::Block>() : nullptr;
  Object* anchorWidget = block ? block->ObjectDetails.ColliderObject.get() : nullptr;
  Object* s = TraySlot(slot);
  if (!anchorWidget || !s) return anchor;
  platform::Vec2 a = TopLeftCentre(*anchorWidget);
  platform::Vec2 pointer = pressPoint_;
  // With the anchor now at (300, 900), the pointer at (340, 1000) and a target of (500, 400), the
  // offset is (-40, -100) and the pointer must go to (540, 500).
  return {anchor.first - (a.x - pointer.x), anchor.second - (a.y - pointer.y)};
}

std::optional<std::pair<float, float>> GameHooksImpl::boardCellPoint(int row, int col, std::string& error) const {
  auto* manager = board::BlockManager::instance;
  board::BlockData* cell = manager ? manager->FindCell(row, col) : nullptr;
  // A cell entry without a block object has no position, so it is refused like a cell that does
  // not exist.
  if (!cell || !cell->block) {
    error = manager ? "drag: the board has no cell " + std::to_string(row) + "," + std::to_string(col)
                    : std::string("drag: ") + kNoGame;
    return std::nullopt;
  }
  Object& o = cell->block->object();
  auto p = platform::ScreenMetrics::CanvasToTopLeft(o.rect().localToCanvas().apply(o.rect().localRect().center()));
  return std::make_pair(p.x, p.y);
}

}  // namespace app
