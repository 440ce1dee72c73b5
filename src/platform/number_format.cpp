/*
 * Turns integers into grouped or compact text, reads such grouped text back, and lists the values
 * a counting label steps through. CompactNumber relies on GroupedNumber for values below a million
 * and for its whole part. ReadGroupedNumber checks only the commas and leaves sign, digits and
 * range to ParseNumber.
 */
#include "platform/number_format.h"

#include <cstdlib>

#include "platform/number_text.h"

namespace platform {

std::string GroupedNumber(long long value) {
  const bool negative = value < 0;
  // Through unsigned arithmetic so that the most negative value has a magnitude too.
  unsigned long long magnitude = negative ? 0ull - (unsigned long long)value : (unsigned long long)value;
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits is still to come: "12500" gets one at i =
    // 2, since 5 - 2 = 3.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string CompactNumber(long long value) {
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ull - (unsigned long long)value : (unsigned long long)value;
  if (magnitude < 1'000'000ull) return GroupedNumber(value);
  static constexpr struct { unsigned long long unit; const char* suffix; } kUnits[] = {
      {1'000'000'000'000ull, "T"}, {1'000'000'000ull, "B"}, {1'000'000ull, "M"}};
  for (const auto& u : kUnits) {
    if (magnitude < u.unit) continue;
    // One decimal, rounded down so that the figure never claims more than was scored.
    unsigned long long tenths = magnitude / (u.unit / 10);
    std::string text = GroupedNumber((long long)(tenths / 10));
    // A zero decimal is dropped, as is any decimal from 100 units on: 1,250,000 has 12 tenths and
    // gives "1.2M", 123,456,789 has 1234 and gives "123M".
    if (tenths % 10 != 0 && tenths < 1000) text += "." + std::to_string(tenths % 10);
    return (negative ? "-" : "") + text + u.suffix;
  }
  return GroupedNumber(value);
}

std::optional<long long> ReadGroupedNumber(std::string_view text) {
  std::string plain;
  size_t digitsSinceComma = 0;
  bool sawComma = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ',') {
      // A comma needs 1-3 digits before the first group and exactly 3 between groups.
      if (digitsSinceComma == 0 || digitsSinceComma > 3 || (sawComma && digitsSinceComma != 3)) return std::nullopt;
      sawComma = true;
      digitsSinceComma = 0;
      continue;
    }
    // Other characters, '-' included, pass through uncounted for ParseNumber to judge.
    if (c >= '0' && c <= '9') ++digitsSinceComma;
    plain += c;
  }
  // The last group needs three digits too, so "12,50" and "12," are refused.
  if (sawComma && digitsSinceComma != 3) return std::nullopt;
  return ParseNumber<long long>(plain);
}

std::vector<int> CountingValues(int from, int to, int step) {
  std::vector<int> values;
  if (step < 1) return values;
  // The long long counter can step beyond the int range without overflow before the loop test ends
  // it.
  if (to >= from)
    for (long long v = from; v <= to; v += step) values.push_back(int(v));
  else
    for (long long v = from; v >= to; v -= step) values.push_back(int(v));
  return values;
}

}  // namespace platform
