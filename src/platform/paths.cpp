/*
 * Works out which folders and files the game uses on disk. The Default functions share xdgDir,
 * which takes a folder from the environment or falls back under homeDir, and FoldersFor decides
 * whether state and cache sit apart from the data. The file path functions only join names, so a
 * folder has to exist, through EnsureDir for example, before anything is written there.
 * FindAssetsDir instead probes a list of candidates for an existing folder.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Unset and empty variables both come back as an empty string, so callers need one test for the
// two.
std::string envValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string homeDir() {
  std::string home = envValue("HOME");
  if (!home.empty()) return home;
  // No HOME (some service managers): ask the user database.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  // Last resort: the current working directory.
  return ".";
}

// The XDG base-directory rule: a variable that is unset, empty or relative is ignored.
std::string xdgDir(const char* variable, const char* fallbackUnderHome, const std::string& app) {
  std::string base = envValue(variable);
  // With XDG_DATA_HOME set to the relative path "data", the result is still .local/share/<app>
  // under the home folder.
  if (base.empty() || !fs::path(base).is_absolute()) base = (fs::path(homeDir()) / fallbackUnderHome).string();
  return (fs::path(base) / app).string();
}

bool isDir(const fs::path& path) {
  // The error_code overload makes a missing or unreadable path count as "not a folder" instead of
  // throwing.
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

std::string DefaultDataDir(const std::string& app) { return xdgDir("XDG_DATA_HOME", ".local/share", app); }
std::string DefaultConfigDir(const std::string& app) { return xdgDir("XDG_CONFIG_HOME", ".config", app); }
std::string DefaultStateDir(const std::string& app) { return xdgDir("XDG_STATE_HOME", ".local/state", app); }
std::string DefaultCacheDir(const std::string& app) { return xdgDir("XDG_CACHE_HOME", ".cache", app); }

RunFolders FoldersFor(const std::string& dataDir, const std::string& app) {
  // Any data folder other than the default keeps state and cache inside it too, so such a run
  // stays in one place. The comparison is on normalized text, so "/a/./b" equals "/a/b", but
  // symbolic links are not followed.
  if (fs::path(dataDir).lexically_normal() != fs::path(DefaultDataDir(app)).lexically_normal())
    return {dataDir, dataDir, dataDir};
  return {dataDir, DefaultStateDir(app), DefaultCacheDir(app)};
}

std::string PrefsFilePath(const std::string& dataDir) { return (fs::path(dataDir) / "prefs.sqlite").string(); }
std::string LogFilePath(const std::string& stateDir) { return (fs::path(stateDir) / "blockpuzzle.log").string(); }
std::string WindowPlacementPath(const std::string& stateDir) { return (fs::path(stateDir) / "window.json").string(); }
std::string SettingsFilePath(const std::string& configDir) {
  return (fs::path(configDir) / "settings.ini").string();
}

bool EnsureDir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Checks the outcome instead of the return value of create_directories, which is false when the
  // folder was already there.
  if (isDir(path)) return true;
  log::error("paths: cannot create folder {}: {}", path, ec ? ec.message() : "a file is in the way");
  return false;
}

std::string ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Failure gives an empty string, and FindAssetsDir then leaves out the two candidates beside the
  // executable.
  if (ec) return {};
  return exe.parent_path().string();
}

std::string FindAssetsDir() {
  std::vector<fs::path> candidates;
  // The order of the list is the priority, with the environment variable first. If it does not
  // name a folder, the search moves on to the next candidate.
  if (std::string fromEnv = envValue("BLOCKPUZZLE_ASSETS"); !fromEnv.empty()) candidates.emplace_back(fromEnv);
  if (std::string exeDir = ExecutableDir(); !exeDir.empty()) {
    candidates.push_back(fs::path(exeDir) / ".." / "share" / "blockpuzzle" / "assets");
    candidates.push_back(fs::path(exeDir) / "assets");
  }
#ifdef BLOCKPUZZLE_SOURCE_ASSETS
  candidates.emplace_back(BLOCKPUZZLE_SOURCE_ASSETS);
#endif
  std::string tried;
  for (const fs::path& candidate : candidates) {
    if (isDir(candidate)) {
      // Said once at start-up, so that an installed game shows it does not lean on the source tree.
      std::string found = candidate.lexically_normal().string();
      log::info("paths: assets from {}", found);
      return found;
    }
    tried += (tried.empty() ? "" : ", ") + candidate.string();
  }
  // Nothing matched: the log names each path tried, and the caller gets an empty string to test
  // for.
  log::error("paths: no assets folder found (tried {}); set BLOCKPUZZLE_ASSETS", tried.empty() ? "nothing" : tried);
  return {};
}

}  // namespace platform
