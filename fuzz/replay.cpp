// Fuzzes the replay reader and the replay run: any text either reads as a replay or is
// refused with a reason, and a replay that reads either plays through the rules or is
// refused with a reason. A replay that plays, recorded again from the game it made, plays
// to the same game: the log keeps every input that mattered.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "board/model/game.h"
#include "board/model/replay.h"

namespace {

namespace model = board::model;

// Far longer than a real game; keeps one input fast (the reader allows a million).
constexpr size_t kMaxEventsRun = 5000;

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<model::Replay> replay = model::ReadReplay(text, error);
  if (!replay) {
    Require(!error.empty());
    return 0;
  }
  if (replay->events.size() > kMaxEventsRun) return 0;

  // What was read writes back to a text that reads the same.
  std::string again;
  const std::optional<model::Replay> reread = model::ReadReplay(model::WriteReplay(*replay), again);
  Require(reread && reread->mode == replay->mode && reread->seed == replay->seed &&
          reread->events == replay->events && reread->endFrame == replay->endFrame &&
          reread->endTimeUs == replay->endTimeUs && reread->score == replay->score && reread->moves == replay->moves);

  error.clear();
  const std::optional<model::Game> game = model::RunReplay(*replay, error);
  if (!game) {
    Require(!error.empty());
    return 0;
  }
  const std::optional<model::Game> replayed = model::RunReplay(model::ReplayOf(*game), error);
  Require(replayed && replayed->state() == game->state() && replayed->ended() == game->ended());
  return 0;
}
