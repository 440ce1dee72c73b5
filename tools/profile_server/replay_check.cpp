/*
 * Judges a claimed score by running its replay again: Replayed() reads the text, checks mode and
 * seed and plays the game, and the two public checks compare the result with the claim. Each stops
 * at the first failure and returns its reason, an empty string meaning that the claim holds.
 */
#include "profile_server/replay_check.h"

#include <optional>

#include "board/model/replay.h"

namespace profile_server {

namespace {

// The replay's game played again when it reads, is of `mode`, and (with `seed` given) was
// dealt from that seed; nullopt with the reason otherwise.
std::optional<board::model::Game> Replayed(const std::string& replayText, shell::GameMode mode,
                                           std::optional<std::uint64_t> seed, std::string& why) {
  std::string error;
  auto replay = board::model::ReadReplay(replayText, error);
  if (!replay) {
    why = "the replay does not read: " + error;
    return std::nullopt;
  }
  // Mode and seed are compared before the run, so a replay of the wrong game is never played.
  if (replay->mode != mode) {
    why = std::string("the replay is of mode ") + shell::GameModeName(replay->mode) + ", not " +
          shell::GameModeName(mode);
    return std::nullopt;
  }
  // Only the daily check passes a seed; a best may come from any deal.
  if (seed && replay->seed != *seed) {
    why = "the replay is not of that day's deal";
    return std::nullopt;
  }
  auto game = board::model::RunReplay(*replay, error);
  if (!game) why = "the replay does not play: " + error;
  return game;
}

std::string ScoreMismatch(const board::model::Game& game, std::int64_t score) {
  if (game.score() == score) return "";
  return "the replay's score is " + std::to_string(game.score()) + ", not " + std::to_string(score);
}

}  // namespace

std::string CheckBestReplay(const std::string& replayText, shell::GameMode mode, std::int64_t score) {
  std::string why;
  auto game = Replayed(replayText, mode, std::nullopt, why);
  if (!game) return why;
  // Asked before the score: a game stopped half-way is refused even when its score matches.
  if (!game->over()) return "the replay's game has not ended";
  return ScoreMismatch(*game, score);
}

std::string CheckDailyReplay(const std::string& replayText, std::uint64_t daySeed, std::int64_t score) {
  std::string why;
  auto game = Replayed(replayText, shell::GameMode::classic, daySeed, why);
  if (!game) return why;
  return ScoreMismatch(*game, score);
}

}  // namespace profile_server
