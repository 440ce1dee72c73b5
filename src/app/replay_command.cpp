#include "app/replay_command.h"

#include <fstream>

#include "board/model/game.h"
#include "board/model/replay.h"
#include "shell/game_mode.h"

namespace app {
namespace {

// The reader refuses longer texts anyway; stopping here keeps a device such as /dev/zero
// from filling memory.
constexpr std::streamsize kMaxReplayBytes = std::streamsize(64) << 20;

// The file's text; nullopt with the reason when it cannot be read or is far too long.
std::optional<std::string> ReadBounded(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file;
    return std::nullopt;
  }
  std::string text;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, size_t(in.gcount()));
    if (std::streamsize(text.size()) > kMaxReplayBytes) {
      error = file + " is too large to be a replay";
      return std::nullopt;
    }
  }
  // A folder opens on Linux but does not read.
  if (in.bad()) {
    error = "cannot read " + file;
    return std::nullopt;
  }
  return text;
}

}  // namespace

int RunReplayCommand(const std::string& file, std::optional<int> expectedScore, std::ostream& out,
                     std::ostream& err) {
  std::string error;
  const std::optional<std::string> text = ReadBounded(file, error);
  if (!text) {
    err << "replay: " << error << "\n";
    return 1;
  }
  const std::optional<board::model::Replay> replay = board::model::ReadReplay(*text, error);
  if (!replay) {
    err << "replay: " << file << ": " << error << "\n";
    return 1;
  }
  const std::optional<board::model::Game> game = board::model::RunReplay(*replay, error);
  if (!game) {
    err << "replay: " << file << ": refused: " << error << "\n";
    return 1;
  }

  out << "mode " << shell::GameModeName(game->mode()) << "\n"
      << "score " << game->score() << "\n"
      << "moves " << game->moves() << "\n"
      << "end " << (game->over() ? board::model::EndReasonText(game->ended()) : "still running") << "\n";
  if (expectedScore && *expectedScore != game->score()) {
    err << "replay: " << file << ": the replay scores " << game->score() << ", not " << *expectedScore << "\n";
    return 1;
  }
  return 0;
}

}  // namespace app
