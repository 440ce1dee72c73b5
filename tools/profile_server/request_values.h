#pragma once
// Strict reading of the values requests carry. Forms and queries hold decimal texts; anything
// else (a sign other than "-", spaces, a fraction, a number out of range) is refused, never
// guessed at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>

namespace profile_server {

// "-12" -> -12; nullopt for "", "+1", " 1", "1.5", "1e3", or a value outside int's range.
std::optional<int> ParseInt(std::string_view text);
// A stored score or coin balance: like ParseInt, in 64 bits; nullopt beyond +-kMaxStoredValue.
std::optional<std::int64_t> ParseValue(std::string_view text);
// A server user id: a positive decimal integer.
std::optional<std::int64_t> ParseUserId(std::string_view text);
// True when `text` is well-formed UTF-8 (user names go back out in JSON).
bool IsUtf8(std::string_view text);

// "" when every parameter of the request is one of `allowed` and none is given twice;
// otherwise the reason to refuse it, e.g. "unknown field coins".
std::string CheckFieldNames(const httplib::Request& req, const std::vector<std::string_view>& allowed);

}  // namespace profile_server
