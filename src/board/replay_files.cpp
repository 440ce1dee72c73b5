#include "board/replay_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "board/model/replay.h"
#include "platform/file_bytes.h"
#include "platform/log.h"

namespace board {

namespace fs = std::filesystem;

namespace {

constexpr size_t kKept = 20;

std::string& Folder() {
  static std::string folder;
  return folder;
}

std::optional<std::string>& Last() {
  static std::optional<std::string> last;
  return last;
}

// Only the newest replays stay: the folder never grows without end.
void KeepNewest(const fs::path& folder) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".replay")
      files.emplace_back(entry.last_write_time(ec), entry.path());
  if (files.size() <= kKept) return;
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = kKept; i < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

void SetReplayFolder(const std::string& folder) {
  Folder() = folder;
  Last().reset();
}

const std::optional<std::string>& LastReplayFile() { return Last(); }

std::optional<std::string> SaveReplayFile(const model::Game& game) {
  if (Folder().empty() || !game.replayable()) return std::nullopt;
  char seed[24];
  std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(game.seed()));
  const fs::path path = fs::path(Folder()) / (std::string(shell::GameModeName(game.mode())) + "-" + seed + ".replay");
  const std::string text = model::WriteReplay(model::ReplayOf(game));
  std::string error;
  if (!platform::WriteFileWhole(path, std::vector<uint8_t>(text.begin(), text.end()), error)) {
    platform::log::error("the finished game's replay could not be saved to {}: {}", path.string(), error);
    return std::nullopt;
  }
  platform::log::info("replay of the finished game saved to {}", path.string());
  KeepNewest(path.parent_path());
  Last() = path.string();
  return Last();
}

}  // namespace board
