/*
 * Produces, parses and subtracts plain calendar dates. Today() prefers the date held by Fixed()
 * over the system clock. Day counts go through sys_days, which has no time zone, so daylight
 * saving cannot shift them.
 */
#include "platform/services/calendar.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

std::optional<Date>& Fixed() {
  static std::optional<Date> fixed;
  return fixed;
}

std::chrono::sys_days Days(Date d) {
  return std::chrono::sys_days{std::chrono::year{d.year} / std::chrono::month{unsigned(d.month)} /
                               std::chrono::day{unsigned(d.day)}};
}

bool Exists(Date d) {
  return std::chrono::year_month_day{std::chrono::year{d.year}, std::chrono::month{unsigned(d.month)},
                                     std::chrono::day{unsigned(d.day)}}
      .ok();
}

}  // namespace

Date Today() {
  if (Fixed()) return *Fixed();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 become 2024 and 5.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SetToday(std::optional<Date> fixed) { Fixed() = fixed; }

std::string DateTimeText(Date d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", d.year, d.month, d.day);
  return buf;
}

std::string ShortDateText(Date d) {
  return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

std::optional<Date> ParseDateTime(const std::string& text) {
  Date d;
  int h = 0, m = 0, s = 0, used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &used) != 3) return std::nullopt;
  // Text left after the date must be a complete time; it is checked, then discarded, so 13:45:00
  // yields the same Date as midnight.
  if (size_t(used) != text.size()) {
    int more = 0;
    if (std::sscanf(text.c_str() + used, " %2d:%2d:%2d%n", &h, &m, &s, &more) != 3 ||
        size_t(used + more) != text.size() || h > 23 || m > 59 || s > 59 || h < 0 || m < 0 || s < 0)
      return std::nullopt;
  }
  // Exists catches what the ranges let through, such as 30 February.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || !Exists(d)) return std::nullopt;
  return d;
}

// From 2024-02-28 to 2024-03-01 is 2, counting the leap day.
int DaysBetween(Date from, Date to) { return int((Days(to) - Days(from)).count()); }

}  // namespace platform
