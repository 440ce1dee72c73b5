#pragma once
// Where the game keeps its files: the data folder (preferences, saved games, replays), the
// state folder (log, window placement), the cache folder (downloaded pictures), the config
// folder (settings file) and the read-only assets folder.

#include <string>

namespace platform {

// `$XDG_DATA_HOME/<app>`, or `$HOME/.local/share/<app>` when the variable is unset,
// empty or not an absolute path.
std::string DefaultDataDir(const std::string& app);
// `$XDG_CONFIG_HOME/<app>`, or `$HOME/.config/<app>` under the same rule.
std::string DefaultConfigDir(const std::string& app);

// `$XDG_STATE_HOME/<app>` (default `$HOME/.local/state/<app>`) and `$XDG_CACHE_HOME/<app>`
// (default `$HOME/.cache/<app>`), under the same rule.
std::string DefaultStateDir(const std::string& app);
std::string DefaultCacheDir(const std::string& app);

// Where one run keeps its files. With the default data folder the log, the analytics events
// and the window's placement go to the state folder and downloaded pictures to the cache
// folder; a data folder the player names (--data-dir) keeps all of them itself, so a second
// profile or a test run never touches the player's own folders.
struct RunFolders {
  std::string data, state, cache;
};
RunFolders FoldersFor(const std::string& dataDir, const std::string& app);

// The files the game keeps in those folders.
std::string PrefsFilePath(const std::string& dataDir);      // <data>/prefs.sqlite
std::string LogFilePath(const std::string& stateDir);       // <state>/blockpuzzle.log
std::string SettingsFilePath(const std::string& configDir);  // <config>/settings.ini
std::string WindowPlacementPath(const std::string& stateDir);  // <state>/window.json

// Creates the folder and its parents if needed; true when it exists afterwards.
// A failure is logged.
bool EnsureDir(const std::string& path);

// Folder of the running executable (empty when it cannot be found).
std::string ExecutableDir();

// The first existing folder among: `$BLOCKPUZZLE_ASSETS`, `<exe dir>/../share/blockpuzzle/assets`,
// `<exe dir>/assets` and the source tree's assets folder. Empty (and logged) when none exists.
std::string FindAssetsDir();

}  // namespace platform
