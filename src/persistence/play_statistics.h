#pragma once
// The player's statistics, one row per play mode and one for the daily puzzle: games
// played, best score, the last 30 scores (the average of the last 20 comes from them),
// lines cleared, the longest combo (the most lines one move cleared) and the time played.
// Stored with the other preferences, one JSON object per row ("Stats_<row>"); counting
// starts with the first game played with them.

#include <array>
#include <string>
#include <vector>

namespace persistence {

struct PlayStats {
  static constexpr size_t kKeptScores = 30;
  static constexpr size_t kAveraged = 20;

  int games = 0;            // finished games
  int best = 0;             // best finished game
  long long lines = 0;      // lines cleared, in finished and unfinished games alike
  int longestCombo = 0;     // most lines cleared by one move
  long long seconds = 0;    // time played (the game running on screen, pauses left out)
  std::vector<int> scores;  // the last finished games' scores, oldest first, at most kKeptScores

  // The average of the last kAveraged scores (fewer when fewer games were played), 0 for none.
  int averageOfLast() const;
  bool operator==(const PlayStats&) const = default;
};

// The rows in the order the statistics screen shows them.
inline constexpr std::array<const char*, 6> kStatsRows = {"classic", "plus", "hexa", "bomb", "timer", "daily"};

// A row as stored; a row never stored is empty. A stored text that does not read is logged
// and moved to "StatsUnread_<row>", and the row starts empty.
PlayStats LoadStats(const std::string& row);
void SaveStats(const std::string& row, const PlayStats& stats);

// One move of a game of `row` cleared `lines` lines.
void CountMove(const std::string& row, int lines);
// `seconds` more of play in `row`; whole seconds are stored, the rest carries over.
void CountPlayTime(const std::string& row, double seconds);
// A game of `row` finished with `score`.
void CountGame(const std::string& row, int score);

// The text form of a row and back; false (and `out` untouched) for a text that is not one.
std::string StatsText(const PlayStats& stats);
bool ReadStatsText(const std::string& text, PlayStats& out);

}  // namespace persistence
