#pragma once
// Calendar dates for the launch records and the shop's daily allowance: today's date in
// local time, its date-time text form ("2024-05-01 00:00:00", the date at midnight), its
// short text form ("5/1/2024") and whole days between two dates.
// Tests fix "today" so that day counts are reproducible.

#include <optional>
#include <string>

namespace platform {

struct Date {
  int year = 1970, month = 1, day = 1;
  bool operator==(const Date&) const = default;
};

// Today in local time, or the fixed date while one is set.
Date Today();
void SetToday(std::optional<Date> fixed);  // nullopt: the system clock again

std::string DateTimeText(Date date);
// Month/day/year without leading zeros ("5/1/2024"): the day stamp of daily allowances.
std::string ShortDateText(Date date);
// Reads the date-time text form (a bare "2024-05-01" too); nullopt for anything else,
// including dates that do not exist.
std::optional<Date> ParseDateTime(const std::string& text);
// Whole days from `from` to `to`, negative when `to` is earlier.
int DaysBetween(Date from, Date to);

}  // namespace platform
