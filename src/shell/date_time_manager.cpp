/*
 * Counts the days since the last opening when it starts, then stores today for the next count. The
 * first instance to awake holds the static pointer; a later one destroys its whole object.
 */
#include "shell/date_time_manager.h"

#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/services/calendar.h"

namespace shell {

namespace keys = persistence::keys;

DateTimeManager* DateTimeManager::instance = nullptr;

void DateTimeManager::Awake() {
  if (instance && instance != this) {
    platform::Object::Destroy(&object());
    return;
  }
  instance = this;
}

void DateTimeManager::Start() {
  if (instance != this) return;
  const platform::Date today = platform::Today();
  const std::string todayText = platform::DateTimeText(today);
  if (persistence::Get(keys::firstOpenedDate).empty()) persistence::Set(keys::firstOpenedDate, todayText);

  std::string last = persistence::Get(keys::lastOpenedDate);
  // A first run compares today with itself, which gives 0 days.
  if (last.empty()) last = todayText;
  if (auto previous = platform::ParseDateTime(last)) {
    lastOpenedDays = platform::DaysBetween(*previous, today);
  } else {
    platform::log::error("lastOpenedDate \"{}\" is not a date; counting from today", last);
    lastOpenedDays = 0;
  }
  // Written only after the count, which would otherwise be 0; this also replaces an unreadable
  // date.
  persistence::Set(keys::lastOpenedDate, todayText);
}

void DateTimeManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace shell
