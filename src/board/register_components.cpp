/*
 * Enters the board's component types in the shared registry, each under a string key. The compiler
 * does not check a key against its type, so renaming a class here leaves the key that layouts use
 * as it was. ContorlUndo is spelled the same way in key and type.
 */
#include "board/register_components.h"

#include "board/block.h"
#include "board/block_manager.h"
#include "board/contorl_undo.h"
#include "board/drag_look.h"
#include "board/tutorial_board.h"
#include "board/effects.h"
#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "board/next_blocks_pos.h"
#include "board/time_bar_view.h"
#include "platform/component_registry.h"

namespace board {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  registry.add<BlockManager>("BlockManager");
  registry.add<GamePlay>("GamePlay");
  registry.add<ContorlUndo>("ContorlUndo");
  registry.add<TutorialBoard>("TutorialBoard");
  registry.add<TutorialDone>("TutorialDone");
  registry.add<BurstEffect>("BurstEffect");
  registry.add<RiseAndFade>("RiseAndFade");
  registry.add<Block>("Block");
  registry.add<BlockTrayManager>("BlockTrayManager");
  registry.add<NextBlocksPos>("NextBlocksPos");
  registry.add<TimeBarView>("TimeBarView");
  registry.add<DragLook>("DragLook");
}

}  // namespace board
