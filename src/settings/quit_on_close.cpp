/*
 * Answers the window's close request by opening the quit confirmation, and reports whether it took
 * the request.
 */
#include "settings/quit_on_close.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/layout.h"
#include "platform/runtime.h"
#include "shell/game_controller.h"

namespace settings {

namespace {
constexpr const char* kConfirmation = "Quit-Confirm-Game";
}

bool AskBeforeQuitting() {
  shell::GameController* stack = shell::GameController::instance;
  if (!stack) return false;
  // The open windows themselves tell whether the question was already asked, so no flag needs
  // resetting when the confirmation is dismissed.
  const std::vector<std::string> open = stack->windowNames();
  if (std::find(open.begin(), open.end(), kConfirmation) != open.end()) return false;
  return stack->SpawnUIScreenIfExists(kConfirmation, true) != nullptr;
}

void ConfirmQuitOnWindowClose(platform::Runtime& runtime) { runtime.setCloseRequestHandler(AskBeforeQuitting); }

}  // namespace settings
