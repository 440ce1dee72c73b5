#pragma once
// Names from the profile server, made safe to draw: whatever a server sends (an old or a
// hostile one), a row shows plain text of a bounded length.

#include <string>
#include <string_view>

namespace online {

// The most characters a leaderboard name shows; a longer one ends in "…".
inline constexpr int kMaxShownNameCharacters = 24;

// `name` without control characters (C0 with NUL, DEL, C1), without the bidirectional
// controls that reorder text (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), with
// bytes that are not UTF-8 replaced by U+FFFD, and cut to kMaxShownNameCharacters.
std::string ShownName(std::string_view name);

}  // namespace online
