/*
 * Writes a game's replay as text into one folder, keeps the best replay of each mode beside it and
 * deletes the oldest of the others. SetReplayFolder() has to come first: while the folder is
 * empty, saving and reading the best both give nothing. SaveReplayFile() writes the file, offers
 * the same text as the new best, prunes the folder and then remembers the path. BestReplayText()
 * reads the kept best back and checks it against the caller's mode and score.
 */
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
constexpr const char* kBestPrefix = "best-";

std::string& Folder() {
  static std::string folder;
  return folder;
}

fs::path BestFile(shell::GameMode mode) {
  return fs::path(Folder()) / (std::string(kBestPrefix) + shell::GameModeName(mode) + ".replay");
}

// The kept best replay of `mode`, read and checked: nothing when there is none or it does not read.
std::optional<std::pair<std::string, model::Replay>> ReadBest(shell::GameMode mode) {
  std::error_code ec;
  if (!fs::exists(BestFile(mode), ec)) return std::nullopt;
  auto bytes = platform::ReadFileBytes(BestFile(mode));
  if (!bytes) return std::nullopt;
  std::string text(bytes->begin(), bytes->end()), error;
  auto replay = model::ReadReplay(text, error);
  if (!replay) {
    platform::log::error("the kept best replay {} does not read: {}", BestFile(mode).string(), error);
    return std::nullopt;
  }
  return std::pair{std::move(text), std::move(*replay)};
}

std::optional<std::string>& Last() {
  static std::optional<std::string> last;
  return last;
}

// Only the newest replays stay: the folder never grows without end.
void KeepNewest(const fs::path& folder) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  // A folder that cannot be opened gives an empty loop here. The best files are passed over, so
  // they neither count towards the twenty nor go by age.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".replay" &&
        !entry.path().filename().string().starts_with(kBestPrefix))
      files.emplace_back(entry.last_write_time(ec), entry.path());
  if (files.size() <= kKept) return;
  // Newest first, so what lies from index 20 on is the oldest: of 23 files, 20, 21 and 22 go.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = kKept; i < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

void SetReplayFolder(const std::string& folder) {
  Folder() = folder;
  // The remembered path belonged to the previous folder.
  Last().reset();
}

const std::optional<std::string>& LastReplayFile() { return Last(); }

std::optional<std::string> BestReplayText(shell::GameMode mode, std::int64_t score) {
  if (Folder().empty()) return std::nullopt;
  auto best = ReadBest(mode);
  // The score must match exactly: a kept best of 1200 gives nothing when asked for 1100 or 1300.
  // The mode is checked in the replay itself, not just in the file name.
  if (!best || best->second.mode != mode || !best->second.score || *best->second.score != score) return std::nullopt;
  return std::move(best->first);
}

namespace {
// A finished game above the kept best of its mode becomes the kept best.
void KeepIfBest(const model::Game& game, const std::string& text) {
  if (!game.over()) return;
  auto best = ReadBest(game.mode());
  // On an equal score the earlier replay stays. A best that does not read, or has no score in it,
  // counts as none and is replaced.
  if (best && best->second.score && *best->second.score >= game.score()) return;
  std::string error;
  if (!platform::WriteFileWhole(BestFile(game.mode()), std::vector<uint8_t>(text.begin(), text.end()), error))
    platform::log::error("the best game's replay could not be kept: {}", error);
}
}  // namespace

std::optional<std::string> SaveReplayFile(const model::Game& game) {
  if (Folder().empty() || !game.replayable()) return std::nullopt;
  char seed[24];
  // Padded to sixteen hex digits, so seed 255 gives 00000000000000ff. The same mode and seed give
  // the same path again.
  std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(game.seed()));
  const fs::path path = fs::path(Folder()) / (std::string(shell::GameModeName(game.mode())) + "-" + seed + ".replay");
  const std::string text = model::WriteReplay(model::ReplayOf(game));
  std::string error;
  if (!platform::WriteFileWhole(path, std::vector<uint8_t>(text.begin(), text.end()), error)) {
    platform::log::error("the finished game's replay could not be saved to {}: {}", path.string(), error);
    return std::nullopt;
  }
  platform::log::info("replay of the finished game saved to {}", path.string());
  // A failure here is just logged; the game's own file is already written and its path is still
  // returned.
  KeepIfBest(game, text);
  KeepNewest(path.parent_path());
  Last() = path.string();
  return Last();
}

}  // namespace board
