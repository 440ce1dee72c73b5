#pragma once
// JSON text for the few places outside the platform that write JSON (automation output).

#include <map>
#include <string>

#include "platform/preferences.h"

namespace platform {

// One line: {"key": value, ...} with integers as numbers and texts as strings.
std::string PreferencesToJson(const std::map<std::string, Preferences::Value>& entries);

}  // namespace platform
