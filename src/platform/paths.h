#pragma once
// Where the game keeps its files: the data folder (preferences, log, caches), the config
// folder (settings file) and the read-only assets folder.

#include <string>

namespace platform {

// `$XDG_DATA_HOME/<app>`, or `$HOME/.local/share/<app>` when the variable is unset,
// empty or not an absolute path.
std::string DefaultDataDir(const std::string& app);
// `$XDG_CONFIG_HOME/<app>`, or `$HOME/.config/<app>` under the same rule.
std::string DefaultConfigDir(const std::string& app);

// The files the game keeps in those folders.
std::string PrefsFilePath(const std::string& dataDir);      // <data>/prefs.sqlite
std::string LogFilePath(const std::string& dataDir);        // <data>/blockpuzzle.log
std::string SettingsFilePath(const std::string& configDir);  // <config>/settings.ini

// Creates the folder and its parents if needed; true when it exists afterwards.
// A failure is logged.
bool EnsureDir(const std::string& path);

// Folder of the running executable (empty when it cannot be found).
std::string ExecutableDir();

// The first existing folder among: `$BLOCKPUZZLE_ASSETS`, `<exe dir>/../share/blockpuzzle/assets`,
// `<exe dir>/assets` and the source tree's assets folder. Empty (and logged) when none exists.
std::string FindAssetsDir();

}  // namespace platform
