#include "platform/json_text.h"

#include <nlohmann/json.hpp>

namespace platform {

std::string PreferencesToJson(const std::map<std::string, Preferences::Value>& entries) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : entries) {
    if (auto* i = std::get_if<int>(&value)) j[key] = *i;
    else j[key] = std::get<std::string>(value);
  }
  // Invalid UTF-8 in a stored text is replaced rather than failing the whole line.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform
