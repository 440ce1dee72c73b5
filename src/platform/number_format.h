#pragma once
// Numbers as the player reads them: grouped by thousands ("12,500") and, where a label has
// no room for every digit, compact past six digits ("1.2M", "3.4B").

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string GroupedNumber(long long value);
// "1.2M" from 1,200,000 on; shorter numbers come back grouped.
std::string CompactNumber(long long value);
// The value of a text that is a plain or grouped integer ("12500", "12,500", "-3"), else nullopt.
std::optional<long long> ReadGroupedNumber(std::string_view text);

}  // namespace platform
