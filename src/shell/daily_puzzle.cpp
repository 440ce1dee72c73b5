#include "shell/daily_puzzle.h"

#include <algorithm>
#include <optional>
#include <string>

#include "persistence/prefs_access.h"
#include "platform/json.h"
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

// The waiting tries as stored; a list that does not read is logged and counts as empty (the
// tries' scores stay in the daily records).
platform::Json StoredWaiting() {
  const std::string text = Get(keys::DailyWaiting);
  if (text.empty()) return platform::Json::array();
  platform::Json list = platform::ParseJson(text);
  if (!list.is_array()) {
    platform::log::error("daily: the tries waiting for the board do not read; dropping them");
    return platform::Json::array();
  }
  return list;
}

// The profile server takes a day's try from the day before to the day after it in UTC, so
// the device keeps a try waiting this many days after its own.
constexpr int kBoardOpenDays = 2;

// True when `entry` is the waiting try of `day`.
bool IsTryOf(const platform::Json& entry, const std::string& day) {
  if (!entry.is_object()) return false;
  auto it = entry.find("day");
  return it != entry.end() && it->is_string() && it->get<std::string>() == day;
}

}  // namespace

std::string DayText(platform::Date d) { return platform::DateTimeText(d).substr(0, 10); }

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

namespace shell::daily {

void KeepTryForBoard(platform::Date today, int score, const std::string& replay) {
  const std::string dayText = DayText(today);
  if (Get(keys::DailyDay) != dayText) return;
  platform::Json list = platform::Json::array();
  for (auto& e : StoredWaiting()) {
    if (IsTryOf(e, dayText)) continue;
    // The board takes a day for a day or so around it (time zones): a try that waited
    // longer, without a login, goes no more; its score stays in the daily records.
    auto day = e.is_object() && e.contains("day") && e["day"].is_string()
                   ? platform::ParseDateTime(e["day"].get<std::string>())
                   : std::nullopt;
    if (day && platform::DaysBetween(*day, today) <= kBoardOpenDays) {
      list.push_back(std::move(e));
    } else {
      platform::log::info("daily: the try of {} is past the board's days; it stays on this device only",
                          day ? DayText(*day) : std::string("an unreadable day"));
    }
  }
  list.push_back({{"day", dayText}, {"score", score}, {"replay", replay}});
  Set(keys::DailyWaiting, list.dump());
}

std::vector<WaitingTry> WaitingTries() {
  std::vector<WaitingTry> tries;
  for (const auto& e : StoredWaiting()) {
    if (!e.is_object() || !e.contains("day") || !e["day"].is_string() || !e.contains("score") ||
        !e["score"].is_number_integer() || !e.contains("replay") || !e["replay"].is_string()) {
      platform::log::error("daily: a try waiting for the board does not read; skipping it");
      continue;
    }
    tries.push_back({e["day"].get<std::string>(), e["score"].get<int>(), e["replay"].get<std::string>()});
  }
  return tries;
}

void ForgetWaitingTry(const std::string& day) {
  platform::Json kept = platform::Json::array();
  for (auto& e : StoredWaiting())
    if (!IsTryOf(e, day)) kept.push_back(e);
  if (kept.empty()) persistence::Delete(keys::DailyWaiting);
  else Set(keys::DailyWaiting, kept.dump());
}

}  // namespace shell::daily
