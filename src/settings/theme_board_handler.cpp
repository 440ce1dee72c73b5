/*
 * Passes each theme its base class delivers to the block manager on the same object, and logs an
 * error if there is none.
 */
#include "settings/theme_board_handler.h"

#include "board/block_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "settings/themes.h"

namespace settings {

void ThemeBoardHandler::applyTheme(bool isDark) {
  if (auto* board = object().get<board::BlockManager>()) {
    board->OnThemeChangedEvent(isDark);
  } else {
    platform::log::error("ThemeBoardHandler on \"{}\": no board there", object().name());
  }
}

}  // namespace settings
