#pragma once
// The daily puzzle on the profile server: each day's counted try goes up to the day's board
// with its replay (the server plays it again and takes the first true try of each player and
// day), and the day's top places with the player's own come back for the daily card.
//
// Tries wait on the device (shell::daily::WaitingTries) until the server has answered for
// them: one goes up when it ends, and whatever still waits after each successful match
// (every start with a stored login, every new login). A try the server refused for good is
// logged and waits no more; one that met no network or no session waits for the next match.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace online {

// Posts every waiting try that is not being played, when a player is logged in with a session.
void PostWaitingDailyTries();

// The day's board as the daily card shows it.
struct DailyPlace {
  int rank = 0;
  std::string name;
  int score = 0;
};
struct DailyBoard {
  std::vector<DailyPlace> top;     // the places held, best first (at most the page's 100)
  std::optional<DailyPlace> own;   // the player's place; nullopt without a try that day or login
};
// Asks for the board of `day` ("2026-12-26"); `done` gets it, or nullopt when the server
// cannot be reached or answers something else (logged).
void RequestDailyBoard(const std::string& day, std::function<void(std::optional<DailyBoard>)> done);

}  // namespace online
