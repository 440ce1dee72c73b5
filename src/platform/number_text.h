#pragma once
// Numbers read from outside text (settings, stored documents, server replies): the whole
// text must be the number, with an optional leading '-' and nothing else (no spaces, no
// '+', no "0x"); nullopt when it does not read or does not fit the type.

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace platform {

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace platform
