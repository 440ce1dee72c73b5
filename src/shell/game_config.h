#pragma once
// The run's addresses, names and folders that the game's screens read: one object, filled
// once by the app's wiring (app/game_app.cpp) from the run's settings (platform::Settings)
// and the folders it chose. Tests set the parts they need to their own loopback servers and
// folders. An empty address or folder means that part is not set up: each reader says what
// it does then.

#include <string>

namespace shell {

struct GameConfig {
  // The main menu's terms panel: where the two documents are served (empty: the defaults
  // of platform::Settings), and the copies installed with the game (privacy.txt, tos.txt),
  // opened when the server does not answer.
  std::string privacyPolicyUrl;
  std::string termsUrl;
  std::string documentsFolder;

  // The profile and leaderboard server: base address with no trailing "/", the
  // leaderboard's id for a logged-out player, and the folder of the cached profile
  // picture.
  std::string profileServer = "http://127.0.0.1:8470";
  std::string guestUserId = "guest";
  std::string onlineFolder;
  // The desktop login's install key. It lives in the data folder, never the cache: the
  // player's account is reached through it. Empty: a key for this run only.
  std::string loginKeyFile;

  // The rating prompt: the game's own store package (the setting package_name) and the
  // review address of this version (empty: none).
  std::string appPackageName;
  std::string reviewAddress;

  // Promotion: the folder its picture caches live in, and the prefix of every media path
  // of the catalogue.
  std::string promotionCacheFolder;
  std::string promotionMediaBase;

  // The developer keys (the setting developer_shortcuts): R deals three new pieces free.
  bool developerShortcuts = false;
};

// The run's one configuration.
GameConfig& Config();

}  // namespace shell
