#include "profile_server/request_values.h"

#include <charconv>
#include <limits>

#include "profile_server/profile_server.h"

namespace profile_server {

namespace {
template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

std::optional<int> ParseInt(std::string_view text) { return ParseDecimal<int>(text); }

std::optional<std::int64_t> ParseValue(std::string_view text) {
  auto value = ParseDecimal<std::int64_t>(text);
  if (!value || *value > kMaxStoredValue || *value < -kMaxStoredValue) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ParseUserId(std::string_view text) {
  auto id = ParseDecimal<std::int64_t>(text);
  if (!id || *id <= 0) return std::nullopt;
  return id;
}

bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string CheckFieldNames(const httplib::Request& req, const std::vector<std::string_view>& allowed) {
  for (const auto& [field, value] : req.params) {
    // The name goes back in the reply and the log: a short piece of it is enough.
    std::string name = field.size() > 40 ? field.substr(0, 40) + "..." : field;
    bool known = false;
    for (auto a : allowed) known = known || field == a;
    if (!known) return "unknown field " + name;
    if (req.params.count(field) > 1) return "field " + name + " given twice";
  }
  return "";
}

}  // namespace profile_server
