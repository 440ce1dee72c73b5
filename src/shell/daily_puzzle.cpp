#include "shell/daily_puzzle.h"

#include <algorithm>
#include <optional>
#include <string>

#include "persistence/prefs_access.h"
#include "platform/log.h"

namespace shell::daily {

namespace keys = persistence::keys;
using persistence::Get;
using persistence::Set;

namespace {

bool& RunningFlag() {
  static bool running = false;
  return running;
}

// "2026-12-26": the day as stored.
std::string DayText(platform::Date d) { return platform::DateTimeText(d).substr(0, 10); }

// The day of the last counted try, if one was stored and reads as a date.
std::optional<platform::Date> LastTryDay() {
  const std::string text = Get(keys::DailyDay);
  if (text.empty()) return std::nullopt;
  auto day = platform::ParseDateTime(text);
  if (!day) platform::log::error("daily: the stored day \"{}\" is not a date; counting no try", text);
  return day;
}

// SplitMix64's finaliser: neighbouring dates give unrelated seeds.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

uint64_t SeedOf(platform::Date day) {
  const uint64_t stamp = uint64_t(day.year) * 10000 + uint64_t(day.month) * 100 + uint64_t(day.day);
  return Mix(stamp ^ 0xDA11'9A2E'5EED'0001ull);
}

bool Running() { return RunningFlag(); }
void SetRunning(bool running) { RunningFlag() = running; }

Standing StandingOn(platform::Date today) {
  Standing s;
  s.best = std::max(0, Get(keys::DailyBest));
  const auto last = LastTryDay();
  if (!last) return s;
  const int ago = platform::DaysBetween(*last, today);
  s.playedToday = ago == 0;
  if (s.playedToday) s.todayScore = std::max(0, Get(keys::DailyScore));
  // A streak lives while its last day is today or yesterday; a missed day ends it.
  if (ago == 0 || ago == 1) s.streak = std::max(1, Get(keys::DailyStreak));
  return s;
}

bool BeginTry(platform::Date day) {
  const auto last = LastTryDay();
  const int ago = last ? platform::DaysBetween(*last, day) : -1;
  if (last && ago <= 0) return false;  // today's try is taken (or the clock went back)
  const int streak = ago == 1 ? std::max(1, Get(keys::DailyStreak)) + 1 : 1;
  Set(keys::DailyDay, DayText(day));
  Set(keys::DailyScore, 0);
  Set(keys::DailyStreak, streak);
  platform::log::info("daily: the counted try of {} begins (streak {})", DayText(day), streak);
  return true;
}

void RecordTry(platform::Date day, int score) {
  if (Get(keys::DailyDay) != DayText(day)) return;
  if (score > Get(keys::DailyScore)) Set(keys::DailyScore, score);
  if (score > Get(keys::DailyBest)) Set(keys::DailyBest, score);
}

}  // namespace shell::daily
