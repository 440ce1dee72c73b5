#pragma once
// Numbers as the player reads them: grouped by thousands ("12,500") and, where a label has
// no room for every digit, compact past six digits ("1.2M", "3.4B").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string GroupedNumber(long long value);
// "1.2M" from 1,200,000 on; shorter numbers come back grouped.
std::string CompactNumber(long long value);
// The value of a text that is a plain or grouped integer ("12500", "12,500", "-3"), else nullopt.
std::optional<long long> ReadGroupedNumber(std::string_view text);
// The values a counting label shows, one a step, on its way from `from` to `to`: from,
// from + step, … while they do not pass `to` (from − step, … when `to` is below `from`);
// none when `step` is below 1. The label ends on `to` itself.
std::vector<int> CountingValues(int from, int to, int step);

}  // namespace platform
