#pragma once
// Generated profile pictures: a left-right symmetric 5 x 5 pattern of blocks in the game's
// block colours on a light background, 128 x 128, the same picture for the same id every time.

#include <cstdint>
#include <string>
#include <string_view>

namespace profile_server {

inline constexpr int kIdenticonSize = 128;

// Letters, digits, "-" and "_", 1 to 128 of them.
bool IsPictureId(std::string_view id);
// The picture of `id` as PNG bytes; empty (and the reason in `error`) when encoding failed.
std::string IdenticonPng(std::string_view id, std::string* error = nullptr);

}  // namespace profile_server
