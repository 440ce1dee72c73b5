/*
 * Sorts files between the data, state and cache folders. One pass takes logs, cached pictures and
 * promotion folders out of the data folder, the other brings the login key back into it. Both go
 * through Move, which never replaces an existing target and only logs a failure, so callers get no
 * result and repeated runs do no harm.
 */
#include "app/xdg_move.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace app {
namespace {

constexpr const char* kLoginKeyFile = "social-login.key";

// The pictures the promotion panels cache, one folder per promoted package.
constexpr const char* kPromotionCacheFiles[] = {"ImageData.bytes", "gifData.bytes"};

// Recognises the folder by its contents, as its name can be anything. One unknown file or a
// subfolder rules it out, and so does an empty folder or a listing error.
bool IsPromotionCacheFolder(const fs::path& folder) {
  std::error_code ec;
  bool any = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    bool known = false;
    for (const char* file : kPromotionCacheFiles) known = known || name == file;
    if (!known || !entry.is_regular_file(ec)) return false;
    any = true;
  }
  return any && !ec;
}

void Move(const fs::path& from, const fs::path& toFolder) {
  std::error_code ec;
  const fs::path to = toFolder / from.filename();
  // A rename can silently replace an existing file, so the target is checked first.
  if (fs::exists(to, ec)) {
    platform::log::warn("folders: {} is already taken; {} stays where it is", to.string(), from.string());
    return;
  }
  fs::create_directories(toFolder, ec);
  fs::rename(from, to, ec);
  if (ec) {  // another file system: copy, then remove the original only once the copy is whole
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (!ec) fs::remove_all(from, ec);
  }
  if (ec) platform::log::warn("folders: cannot move {} to {}: {}", from.string(), toFolder.string(), ec.message());
  else platform::log::info("folders: moved {} to {}", from.string(), toFolder.string());
}

}  // namespace

void MoveToStateAndCacheFolders(const platform::RunFolders& folders) {
  if (folders.data.empty()) return;
  std::error_code ec;
  const fs::path data(folders.data);
  if (!fs::is_directory(data, ec)) return;
  // Paths are collected before anything moves, because changing a folder while iterating over it
  // may skip or repeat entries.
  std::vector<fs::path> toState, toCache;
  for (const fs::directory_entry& entry : fs::directory_iterator(data, ec)) {
    const fs::path& path = entry.path();
    const std::string name = path.filename().string();
    if (entry.is_regular_file(ec)) {
      if (name == "blockpuzzle.log" || name == "analytics.jsonl") toState.push_back(path);
      else if (path.extension() == ".png") toCache.push_back(path);  // cached profile pictures
    } else if (entry.is_directory(ec) && name != "replays" && IsPromotionCacheFolder(path)) {
      toCache.push_back(path);
    }
  }
  // With both folders the same, each file would find itself as the taken target and log a warning.
  if (folders.state != folders.data)
    for (const fs::path& path : toState) Move(path, folders.state);
  if (folders.cache != folders.data)
    for (const fs::path& path : toCache) Move(path, folders.cache);
}

void KeepLoginKeyInDataFolder(const platform::RunFolders& folders) {
  // An empty cache path would make the key's path relative to the working directory.
  if (folders.data.empty() || folders.cache.empty() || folders.cache == folders.data) return;
  std::error_code ec;
  const fs::path key = fs::path(folders.cache) / kLoginKeyFile;
  if (fs::is_regular_file(key, ec)) Move(key, folders.data);
}

}  // namespace app
