#include "profile_server/replay_check.h"

#include "board/model/replay.h"

namespace profile_server {

std::string CheckBestReplay(const std::string& replayText, shell::GameMode mode, std::int64_t score) {
  std::string error;
  auto replay = board::model::ReadReplay(replayText, error);
  if (!replay) return "the replay does not read: " + error;
  if (replay->mode != mode)
    return std::string("the replay is of mode ") + shell::GameModeName(replay->mode) + ", not " +
           shell::GameModeName(mode);
  auto game = board::model::RunReplay(*replay, error);
  if (!game) return "the replay does not play: " + error;
  if (!game->over()) return "the replay's game has not ended";
  if (game->score() != score)
    return "the replay's score is " + std::to_string(game->score()) + ", not " + std::to_string(score);
  return "";
}

}  // namespace profile_server
