/*
 * Adds one to the stored play count while it lies within 0 to 20.
 */
#include "shell/play_counter.h"

#include "persistence/prefs_access.h"

namespace shell {

void CountAPlay() {
  const int times = persistence::Get(persistence::keys::playTimes);
  if (times >= 0 && times <= 20) persistence::Set(persistence::keys::playTimes, times + 1);
}

}  // namespace shell
