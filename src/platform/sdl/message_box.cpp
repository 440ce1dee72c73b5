/*
 * Shows an error box with no parent window; when SDL cannot, the reason is logged and the caller
 * gets false.
 */
#include <SDL.h>

#include "platform/log.h"
#include "platform/message_box.h"

namespace platform {

bool ShowErrorMessage(const std::string& title, const std::string& text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0) return true;
  log::warn("no message box: {}", SDL_GetError());
  return false;
}

}  // namespace platform
