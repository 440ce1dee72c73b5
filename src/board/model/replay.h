#pragma once
// Replays: a finished (or running) game as its seed and the player's inputs, written as a
// small versioned JSON text (docs/replays.md), read defensively, and played again through
// the rules to get the same board, score and end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/model/game.h"

namespace board::model {

struct Replay {
  static constexpr int kVersion = 1;
  shell::GameMode mode = shell::GameMode::classic;
  uint64_t seed = 0;
  int startingBar = TimeBar::kStartSeconds;  // the timed mode's first bar, in seconds
  std::vector<Event> events;
  int64_t endFrame = 0;   // the game's clocks when the replay was taken
  int64_t endTimeUs = 0;
  std::optional<int> score;  // the score the game had, checked on replay
  std::optional<int> moves;
};

// The replay of a game as it stands.
Replay ReplayOf(const Game& game);

std::string WriteReplay(const Replay& replay);

// Writes the replays of one game as it goes, each the text WriteReplay gives. The events
// already written keep their text, so a move's save writes only the new ones: the log
// grows with the game, and the save is part of the frame that drops the piece.
class ReplayWriter {
 public:
  std::string write(const Replay& replay);

 private:
  std::vector<Event> events_;  // the events written last time
  std::string eventsText_;     // their texts, joined by commas
  std::vector<size_t> ends_;   // where each one's text ends in eventsText_
};
// Reads a replay text; nullopt with the reason in `error` when it is not one.
std::optional<Replay> ReadReplay(const std::string& text, std::string& error);

// Plays the replay again. Nullopt with the reason in `error` when an input is refused (a
// piece that does not fit, a move after the end, an empty slot) or the recorded score or
// move count does not come out.
std::optional<Game> RunReplay(const Replay& replay, std::string& error);

}  // namespace board::model
