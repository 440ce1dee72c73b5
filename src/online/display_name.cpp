/*
 * Turns a name of arbitrary bytes into bounded, valid UTF-8 by decoding one code point at a time,
 * then copying, replacing or dropping it.
 */
#include "online/display_name.h"

#include <cstdint>

namespace online {

namespace {

// The length of the UTF-8 sequence at `text[i]` and its code point; 0 when it is not one.
size_t Decode(std::string_view text, size_t i, std::uint32_t& cp) {
  auto c = static_cast<unsigned char>(text[i]);
  // The value 9 marks a byte that cannot start a sequence, such as a stray continuation byte.
  size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
  if (extra == 9 || i + extra >= text.size()) return 0;
  // The mask keeps the lead byte's payload: with two extra bytes, 0x3F >> 2 is 0x0F, four bits.
  cp = extra == 0 ? c : c & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    auto cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest code point for each length; anything lower is an overlong form.
  static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

bool Hidden(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string out;
  int shown = 0;
  size_t i = 0;
  while (i < name.size()) {
    std::uint32_t cp = 0;
    size_t length = Decode(name, i, cp);
    std::string_view piece = length ? name.substr(i, length) : std::string_view("\xEF\xBF\xBD");
    // A bad byte advances by one only, so a valid character right after it survives.
    i += length ? length : 1;
    if (length && Hidden(cp)) continue;
    // Tested before appending, so exactly 24 characters get no ellipsis and the 25th visible one
    // triggers it.
    if (shown == kMaxShownNameCharacters) return out + "\xE2\x80\xA6";
    out += piece;
    ++shown;
  }
  return out;
}

}  // namespace online
