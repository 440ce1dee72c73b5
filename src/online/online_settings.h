#pragma once
// The addresses and ids the online part of the game uses, set once by the app's wiring from
// the run's settings (tests set them to their own loopback server).

#include <string>

namespace online {

struct OnlineSettings {
  std::string profileServer = "http://127.0.0.1:8470";  // base address, no trailing "/"
  std::string guestUserId = "guest";                    // the leaderboard's id for a logged-out player
  std::string dataDir;                                  // where the profile picture is cached
};

OnlineSettings& Online();

}  // namespace online
