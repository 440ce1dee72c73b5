#pragma once
// The catalogue of preference keys: the one place that spells each key and its default.
// Every folder of the game reads and writes preferences through these names.

namespace persistence::keys {

struct IntKey {
  const char* name;
  int defaultValue;
};
struct TextKey {
  const char* name;
  const char* defaultValue;
};

// Launches of the app. Read with default 1; the counter itself adds to a default of 0.
inline constexpr IntKey LaunchCount{"LaunchCount", 1};
inline constexpr IntKey LaunchCountForUpdate{"LaunchCount", 0};

// The generic saved game: the document text of the last save, whatever the mode.
inline constexpr TextKey GameData{"GameData", ""};
// 1 after a resume rebuilt the board: the screen skips its board-refresh animation once.
inline constexpr IntKey noRefreshboard{"noRefreshboard", 0};

}  // namespace persistence::keys
