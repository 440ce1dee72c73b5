#pragma once
// Numbers read from outside text (settings, stored documents, server replies): the whole
// text must be the number, with an optional leading '-' and nothing else (no spaces, no
// '+', no "0x"); nullopt when it does not read or does not fit the type, and for "nan" and
// "inf": no caller can use a number that is not finite.

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace platform {

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace platform
