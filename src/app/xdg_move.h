#pragma once
// Earlier versions kept the log, the analytics events and the downloaded pictures in the
// data folder. With the state and cache folders apart from it, the first run moves them
// there once; nothing else in the data folder is touched.

#include "platform/paths.h"

namespace app {

// Moves what belongs in `folders.state` and `folders.cache` out of `folders.data`. A file
// that cannot be moved, or whose new place is already taken, stays where it is (logged).
void MoveToStateAndCacheFolders(const platform::RunFolders& folders);

// Earlier versions kept the desktop login's install key ("social-login.key") in the cache
// folder, which the desktop may empty; without the key the player's account cannot be
// reached. Moves it into the data folder, unless one is there already (logged).
void KeepLoginKeyInDataFolder(const platform::RunFolders& folders);

}  // namespace app
