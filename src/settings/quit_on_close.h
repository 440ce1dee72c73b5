#pragma once
// Closing the desktop window asks first: the app-quit confirmation "Quit-Confirm-Game"
// opens on the window stack, and a second close while it shows quits at once.

namespace platform {
class Runtime;
}

namespace settings {

// The window's close request: true when the confirmation opened (the game took the
// request), false when the run should quit now (the confirmation already shows, or there
// is no screen stack or no such screen).
bool AskBeforeQuitting();

// Makes `runtime`'s window close requests go through AskBeforeQuitting.
void ConfirmQuitOnWindowClose(platform::Runtime& runtime);

}  // namespace settings
