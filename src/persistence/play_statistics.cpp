/*
 * Keeps each row of statistics as JSON text in the preferences. Every counting function loads the
 * row, changes its figures and writes the whole row back; no row is cached in between. Only
 * fractions of a second of play time stay in memory.
 */
#include "persistence/play_statistics.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <type_traits>

#include "persistence/prefs_access.h"
#include "platform/json.h"
#include "platform/log.h"

namespace persistence {

int PlayStats::averageOfLast() const {
  const size_t n = std::min(scores.size(), kAveraged);
  if (n == 0) return 0;
  // Sums from the end, where the newest scores are. Adding half the count rounds to the nearest
  // whole: scores 10 and 11 give (21 + 1) / 2 = 11.
  const long long sum = std::accumulate(scores.end() - long(n), scores.end(), 0LL);
  const auto count = static_cast<long long>(n);
  return int((sum + count / 2) / count);
}

std::string StatsText(const PlayStats& s) {
  platform::Json j = {{"games", s.games},   {"best", s.best},       {"lines", s.lines},
                      {"combo", s.longestCombo}, {"seconds", s.seconds}, {"scores", s.scores}};
  return j.dump();
}

bool ReadStatsText(const std::string& text, PlayStats& out) {
  const platform::Json j = platform::ParseJson(text);
  if (j.is_discarded() || !j.is_object()) return false;
  PlayStats s;
  // A missing key passes and leaves the default; a negative or non-integer value rejects the whole
  // text.
  auto number = [&](const char* key, auto& field) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number_integer() || it->template get<long long>() < 0) return false;
    field = it->template get<std::remove_reference_t<decltype(field)>>();
    return true;
  };
  if (!number("games", s.games) || !number("best", s.best) || !number("lines", s.lines) ||
      !number("combo", s.longestCombo) || !number("seconds", s.seconds))
    return false;
  if (auto it = j.find("scores"); it != j.end()) {
    if (!it->is_array()) return false;
    for (const auto& v : *it) {
      if (!v.is_number_integer()) return false;
      s.scores.push_back(v.get<int>());
    }
    // Keeps the newest scores: of 35 stored, the first 5 go.
    if (s.scores.size() > PlayStats::kKeptScores)
      s.scores.erase(s.scores.begin(), s.scores.end() - long(PlayStats::kKeptScores));
  }
  // Assigned only after every field has passed, which keeps the caller's row intact on failure.
  out = std::move(s);
  return true;
}

PlayStats LoadStats(const std::string& row) {
  PlayStats s;
  const std::string text = Get(keys::Stats, row);
  if (!text.empty() && !ReadStatsText(text, s)) {
    // Kept aside, never dropped: the row counts afresh from here.
    platform::log::error("statistics: the stored row \"{}\" does not read; kept as {}{}, counting afresh", row,
                         keys::StatsUnread.name, row);
    // The copy is written before the row is deleted, so the text is under one of the two keys
    // throughout.
    Set(keys::StatsUnread, row, text);
    Delete(keys::Stats, row);
  }
  return s;
}

void SaveStats(const std::string& row, const PlayStats& stats) { Set(keys::Stats, row, StatsText(stats)); }

void CountMove(const std::string& row, int lines) {
  if (lines <= 0) return;
  PlayStats s = LoadStats(row);
  s.lines += lines;
  s.longestCombo = std::max(s.longestCombo, lines);
  SaveStats(row, s);
}

void CountPlayTime(const std::string& row, double seconds) {
  // The fractions of each row wait here until they make a whole second.
  static std::map<std::string, double> carried;
  // Calls of 0.4 and 0.7 seconds make 1.1: one second is stored and 0.1 waits. What waits is lost
  // when the app ends.
  double& total = carried[row];
  total += std::max(0.0, seconds);
  const long long whole = (long long)total;
  if (whole == 0) return;
  total -= double(whole);
  PlayStats s = LoadStats(row);
  s.seconds += whole;
  SaveStats(row, s);
}

void CountGame(const std::string& row, int score) {
  PlayStats s = LoadStats(row);
  s.games += 1;
  s.best = std::max(s.best, score);
  s.scores.push_back(score);
  // Dropping one score is enough, since a loaded row holds at most 30.
  if (s.scores.size() > PlayStats::kKeptScores) s.scores.erase(s.scores.begin());
  SaveStats(row, s);
}

}  // namespace persistence
