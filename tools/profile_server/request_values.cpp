/*
 * Turns the text of a request into checked values: numbers, UTF-8 text, user names and field
 * names. The number parsers return nullopt for a text they cannot take in full, so no partly read
 * number gets through. WithFormParts() puts multipart fields in with the others, so
 * CheckFieldNames() run on its result covers both kinds.
 */
#include "profile_server/request_values.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "profile_server/profile_server.h"

namespace profile_server {

namespace {
// Takes "-5" and "007", but not "+5", " 5", "5x" or a number too large for T.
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

// The lead byte gives the length and the first bits, each later byte six more: E2 82 AC starts as
// 2, becomes 0x82 and ends as 0x20AC.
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
    // The last byte needed is at i + extra; a text that ends before it is cut off inside a
    // character.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // C0 80, for example, decodes to 0, below the 0x80 a two-byte form must reach.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Goes through the text a character at a time and expects valid UTF-8: the length comes from the
// lead byte alone, cut to what is left. The result may be empty.
std::string CleanUserName(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    length = std::min(length, text.size() - i);
    std::string_view piece = text.substr(i, length);
    i += length;
    if (c < 0x20 || c == 0x7F) continue;  // C0 controls, NUL among them, and DEL
    // C1 controls: U+0080..U+009F, written C2 80..C2 9F.
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(piece[1]) < 0xA0) continue;
    static constexpr std::string_view kBidi[] = {
        "\xD8\x9C",                                                           // U+061C
        "\xE2\x80\x8E", "\xE2\x80\x8F",                                     // U+200E, U+200F
        "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",  // U+202A..E
        "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"};  // U+2066..9
    bool bidi = false;
    for (std::string_view b : kBidi) bidi = bidi || piece == b;
    if (!bidi) out += piece;
  }
  return out;
}

httplib::Request WithFormParts(const httplib::Request& req) {
  httplib::Request merged = req;
  // params is a multimap, so a part named like a query field is added beside it, and
  // CheckFieldNames() then finds the field given twice.
  for (const auto& [name, part] : req.files) merged.params.emplace(name, part.content);
  merged.files.clear();
  return merged;
}

std::string CheckFieldNames(const httplib::Request& req, const std::vector<std::string_view>& allowed) {
  for (const auto& [field, value] : req.params) {
    // The name goes back in the reply and the log: a short piece of it is enough.
    std::string name = field.size() > 40 ? field.substr(0, 40) + "..." : field;
    bool known = false;
    // The full field is compared, not the shortened name made for the message.
    for (auto a : allowed) known = known || field == a;
    if (!known) return "unknown field " + name;
    if (req.params.count(field) > 1) return "field " + name + " given twice";
  }
  return "";
}

}  // namespace profile_server
