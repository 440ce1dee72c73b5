#pragma once
// JSON values for the game's network replies (nlohmann-json). Replies are parsed without
// exceptions: text that is not JSON gives a discarded value (`is_discarded()`).

#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;

inline Json ParseJson(std::string_view text) { return Json::parse(text, nullptr, false); }

}  // namespace platform
