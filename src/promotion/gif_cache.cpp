/*
 * Plays a catalogue GIF from the device when a marker preference says it was kept, and otherwise
 * downloads it. LoadGif decides whether the cache may be used at all, tries the kept file, and
 * falls back to Download, whose callback plays the bytes before keeping them. The marker and the
 * file belong together: the marker is set after the file is written and deleted when the file
 * fails to load.
 */
#include "promotion/gif_cache.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "persistence/prefs_access.h"
#include "platform/file_bytes.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/object.h"
#include "platform/weak.h"
#include "platform/widgets/gif_player.h"
#include "promotion/package_names.h"
#include "shell/game_config.h"

namespace promotion {


namespace {

namespace fs = std::filesystem;

constexpr const char* kGifFile = "gifData.bytes";

platform::GifPlayer& PlayerOn(platform::Object& target) {
  if (auto* player = target.get<platform::GifPlayer>()) return *player;
  return *target.add<platform::GifPlayer>();
}

// Call this only with a name that passed IsSafePackageName, since the name becomes a folder in the
// path; LoadGif turns the cache off for other names.
fs::path GifPath(const std::string& packageName) {
  return fs::path(shell::Config().promotionCacheFolder) / packageName / kGifFile;
}

// Writes the GIF whole (see platform::WriteFileWhole); true when it is in place.
bool WriteGifFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // The folder test only decides the log line; the write is tried either way.
  if (!fs::is_directory(path.parent_path(), ec)) platform::log::info("文件夹不存在,创建");
  std::string error;
  if (platform::WriteFileWhole(path, bytes, error)) return true;
  platform::log::error("GIF cache: {}", error);
  return false;
}

// Downloads the GIF into the target's player; with `cache` the bytes that played are kept
// on the device and the package's marker is set.
void Download(platform::Object& target, const std::string& url, bool autoplay, const std::string& packageName,
              bool cache) {
  // The answer can arrive after the target is gone, so the callback holds a weak reference and
  // looks the object up again.
  platform::Weak<platform::Object> weakTarget(&target);
  platform::net::Http().get(url, [weakTarget, autoplay, packageName, cache](const platform::net::HttpResponse& r) {
    if (!r.ok() || !r.hasText()) {
      platform::log::error("GIF of {} not downloaded: {}", packageName,
                           r.networkError ? r.error : "status " + std::to_string(r.status));
      return;
    }
    platform::Object* target = weakTarget.get();
    if (!target || target->destroyRequested()) return;  // the panel closed meanwhile
    platform::GifPlayer& player = PlayerOn(*target);
    std::vector<uint8_t> bytes = r.bytes();
    // Playing comes before writing, so bytes that the player refuses do not reach the cache.
    if (!player.loadBytes(bytes)) return;  // logged by the player; nothing is cached
    if (autoplay) player.play();
    // The order matters: the marker is set only when the write succeeded, so a failed write leads
    // to a new download next time.
    if (cache && WriteGifFile(GifPath(packageName), bytes))
      persistence::Set(persistence::keys::saveHomeAd, packageName, 1);
  });
}

}  // namespace

void LoadGif(platform::Object& target, const std::string& url, bool autoplay, const std::string& packageName) {
  platform::GifPlayer& player = PlayerOn(target);
  bool cache = true;
  if (!IsSafePackageName(packageName)) {
    platform::log::warn("GIF of package \"{}\" played without the cache: not a safe folder name", packageName);
    cache = false;
  } else if (shell::Config().promotionCacheFolder.empty()) {
    platform::log::warn("GIF of {} played without the cache: no cache folder", packageName);
    cache = false;
  }

  if (cache && persistence::Get(persistence::keys::saveHomeAd, packageName) == 1) {
    auto bytes = platform::ReadFileBytes(GifPath(packageName));
    if (bytes && player.loadBytes(*bytes)) {
      if (autoplay) player.play();
      return;
    }
    platform::log::warn("cached GIF of {} is missing or damaged; downloading it again", packageName);
    // Removed before the download starts, so that if the download fails the next call does not try
    // the bad file again.
    persistence::Delete(persistence::keys::saveHomeAd, packageName);
  }
  Download(target, url, autoplay, packageName, cache);
}

}  // namespace promotion
