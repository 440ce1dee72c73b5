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
// A display name as the server keeps it: well-formed UTF-8 without control characters (C0,
// DEL, C1, NUL) and without the bidirectional controls that reorder the text around them
// (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069). `text` must be UTF-8.
std::string CleanUserName(std::string_view text);

// The request with the text parts of a multipart/form-data body added to its parameters, so
// a route reads both kinds of form alike (the game sends long values, such as a replay, in
// multipart form: URL-encoded forms are capped at 8 KiB by the HTTP library).
httplib::Request WithFormParts(const httplib::Request& req);

// "" when every parameter of the request is one of `allowed` and none is given twice;
// otherwise the reason to refuse it, e.g. "unknown field coins".
std::string CheckFieldNames(const httplib::Request& req, const std::vector<std::string_view>& allowed);

}  // namespace profile_server
