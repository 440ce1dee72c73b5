#pragma once
// The daily puzzle: one classic game a day whose pieces come from the date alone, the same
// for every player. The first daily game started on a day is that day's counted try (its
// score is the day's result and may set the daily best); games started after it on the same
// day are played for fun. Days in a row with a counted try make the streak.
//
// The daily game is a classic game on the gameplay screen: `Running()` tells the screens
// that the game showing is the daily one (it keeps the classic saved game and best apart).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/calendar.h"

namespace shell::daily {

// The seed of the day's deal: a function of the date only.
uint64_t SeedOf(platform::Date day);

// Set by the menu's daily card before the gameplay screen opens; cleared when the menu
// shows again.
bool Running();
void SetRunning(bool running);

// What the daily card shows.
struct Standing {
  bool playedToday = false;  // today's counted try has been started
  int todayScore = 0;        // its score so far (0 before it)
  int streak = 0;            // days in a row with a counted try, up to today or yesterday
  int best = 0;              // the best counted try of all days
};
Standing StandingOn(platform::Date today);

// Starts the counted try of `day` when that day has none yet and gives true; false when
// the day's try was taken (this game is for fun).
bool BeginTry(platform::Date day);
// The counted try of `day` reached `score` (kept after every move, so a game left half-way
// or cut off keeps what it scored). Ignored when `day` is not the day of the last try.
void RecordTry(platform::Date day, int score);

// The daily board of the profile server takes each day's counted try once, with its replay.
// A try waits on the device, kept after every move, until the server has answered for it,
// so a try played offline (or cut off) goes up at the next chance and is never lost.
struct WaitingTry {
  std::string day;  // "2026-12-26"
  int score = 0;
  std::string replay;
};
// Keeps the counted try of `today` as it stands now (its score and replay) for the board,
// and drops the tries waiting from days the board no longer takes. Ignored when `today` is
// not the day of the last try.
void KeepTryForBoard(platform::Date today, int score, const std::string& replay);
// The tries waiting for the board, oldest first.
std::vector<WaitingTry> WaitingTries();
// The server has answered for the try of `day` (taken, or refused for good): it waits no more.
void ForgetWaitingTry(const std::string& day);
// "2026-12-26": a day as the board and the stored records write it.
std::string DayText(platform::Date day);

}  // namespace shell::daily
