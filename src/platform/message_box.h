#pragma once
// A plain message window for what must be said before (or instead of) the game's own
// window: the system's simple message box, through SDL (sdl/message_box.cpp).

#include <string>

namespace platform {

// Shows an error message with one OK button and waits until it is closed. False when no
// message box can be shown (no display): the caller has written the text elsewhere too.
bool ShowErrorMessage(const std::string& title, const std::string& text);

}  // namespace platform
