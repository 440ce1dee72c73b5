#include "platform/sdl/system_font.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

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

// A font file mapped read-only for the rest of the run (fonts stay open until the end).
struct MappedFile {
  const void* data = nullptr;
  size_t size = 0;
};

MappedFile Map(const std::string& path) {
  MappedFile out;
  if (path.empty()) return out;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* data = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) out = {data, size_t(st.st_size)};
  }
  close(fd);
  if (!out.data) log::warn("font {} could not be mapped; it is read from the file", path);
  return out;
}

struct Fonts {
  std::string regular, bold;
  MappedFile regularFile, boldFile;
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
  fonts.regularFile = Map(fonts.regular);
  fonts.boldFile = Map(fonts.bold);
  return fonts;
}

// Looked up once, on a thread of its own: reading fontconfig's configuration and cache
// takes several milliseconds, which the window's start can spend on other things.
const std::shared_future<Fonts>& Lookup() {
  static const std::shared_future<Fonts> fonts = std::async(std::launch::async, LookUp).share();
  return fonts;
}

}  // namespace

void FindSystemFontsAhead() { (void)Lookup(); }

const std::string& FindSystemFont(bool bold) {
  const Fonts& fonts = Lookup().get();
  return bold ? fonts.bold : fonts.regular;
}

TTF_Font* OpenSystemFont(bool bold, int pixelSize) {
  const Fonts& fonts = Lookup().get();
  const MappedFile& file = bold ? fonts.boldFile : fonts.regularFile;
  // From memory, glyphs are read without the seeks and reads of a file per glyph.
  if (file.data)
    if (SDL_RWops* rw = SDL_RWFromConstMem(file.data, int(file.size))) return TTF_OpenFontRW(rw, 1, pixelSize);
  const std::string& path = bold ? fonts.bold : fonts.regular;
  return path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
}

}  // namespace platform
