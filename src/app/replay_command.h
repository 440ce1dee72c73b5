#pragma once
// `blockpuzzle --replay FILE [--check SCORE]`: plays a recorded game again through the
// rules alone (no window, no SDL, no data folder) and prints how it came out.

#include <optional>
#include <ostream>
#include <string>

namespace app {

// Prints the replayed game's mode, score, move count and ending to `out`, one line each,
// and returns 0. Returns 1 with the reason on `err` when the file cannot be read, is no
// replay, or its inputs are refused by the rules; also 1 (after the summary) when
// `expectedScore` is given and the replayed score differs.
int RunReplayCommand(const std::string& file, std::optional<int> expectedScore, std::ostream& out,
                     std::ostream& err);

}  // namespace app
