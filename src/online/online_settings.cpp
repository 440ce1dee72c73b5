/*
 * Holds the one settings object, built on the first call.
 */
#include "online/online_settings.h"

namespace online {

OnlineSettings& Online() {
  static OnlineSettings settings;
  return settings;
}

}  // namespace online
