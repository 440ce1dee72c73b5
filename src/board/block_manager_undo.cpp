// The undo: the game goes back to the state before its last placement (board, bombs,
// score, time and tray), and the prop units spent since then come back, so that no paid
// unit is lost for an effect the undo took away. One undo per screen: afterwards the
// button is gone.

#include "board/block_manager.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "persistence/amounts.h"
#include "platform/log.h"
#include "platform/object.h"

namespace board {

namespace keys = persistence::keys;

void BlockManager::ProcessUndo() {
  if (!IsOnBlock) stepBack(true);
  Invoke("ResBlock", 0.02f, [this] { ResBlock(); });
}

void BlockManager::ResBlockPusezz() { stepBack(false); }

bool BlockManager::stepBack(bool undoButton) {
  GamePlay* play = GamePlay::instance;
  if (!play || play->lineCheckRunning()) return false;
  const auto given = play->game().undo();
  if (!given) {
    platform::log::info("undo: there is no move to take back");
    return false;
  }
  if (undoButton) platform::log::info("undo: the last move is taken back");
  if (given->scissors > 0) persistence::AddAmount(keys::currentCountScissor, given->scissors);
  if (given->resets > 0) persistence::AddAmount(keys::currentCountReset, given->resets);
  play->checkPropsNum();
  ShowGrid(play->game().grid());
  play->ShowBombs();
  play->Score = play->game().score();
  play->TotalMoves = play->game().moves();
  play->ShowScore();
  if (auto* tray = BlockTrayManager::instance) tray->SpawnSuggetedBlocks();
  if (platform::Object* undo = play->btnUndo.get()) undo->setActive(false);
  play->saveGame();
  return true;
}

}  // namespace board
