#include "platform/sdl/system_font.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "platform/log.h"

namespace platform {
namespace {

constexpr const char* kFamily = "DejaVu Sans";

struct Match {
  std::string family, file;
};

// The best face `config` has for `pattern` (which may be substituted by another family).
Match MatchPattern(FcConfig* config, const char* pattern) {
  Match out;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return out;
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pat, &result);
  if (found) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(found, FC_FAMILY, 0, &value) == FcResultMatch) out.family = reinterpret_cast<char*>(value);
    if (FcPatternGetString(found, FC_FILE, 0, &value) == FcResultMatch) out.file = reinterpret_cast<char*>(value);
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pat);
  return out;
}

std::string Choose(FcConfig* config, bool bold) {
  const char* wanted = bold ? "DejaVu Sans:bold" : "DejaVu Sans";
  Match m = MatchPattern(config, wanted);
  if (!m.file.empty() && strcasecmp(m.family.c_str(), kFamily) == 0) return m.file;

  Match fallback = MatchPattern(config, bold ? "sans-serif:bold" : "sans-serif");
  if (fallback.file.empty()) fallback = m;
  if (fallback.file.empty()) {
    log::error("font '{}' not found and no sans-serif font is installed; text will not be drawn", wanted);
    return "";
  }
  log::error("font '{}' not found; using '{}' ({})", wanted, fallback.family, fallback.file);
  return fallback.file;
}

struct Fonts {
  std::string regular, bold;
};

// A private configuration, released at once: fontconfig's global one is never freed.
Fonts LookUp() {
  Fonts fonts;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) {
    log::error("fontconfig could not be loaded; text will not be drawn");
    return fonts;
  }
  fonts.regular = Choose(config, false);
  fonts.bold = Choose(config, true);
  FcConfigDestroy(config);
  return fonts;
}

}  // namespace

const std::string& FindSystemFont(bool bold) {
  static const Fonts fonts = LookUp();
  return bold ? fonts.bold : fonts.regular;
}

}  // namespace platform
