#include "platform/i18n.h"

#include <libintl.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/paths.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDomain = "blockpuzzle";
std::string current = "en";

std::string EnvValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// LANGUAGE as the system gave it: SelectLanguage sets it for gettext, so a later choice of
// "the system's" language must not read back the game's own setting.
const std::string& SystemLanguageList() {
  static const std::string original = EnvValue("LANGUAGE");
  return original;
}

bool HasCatalogue(const std::string& dir, const std::string& language) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(fs::path(dir) / language / "LC_MESSAGES" / "blockpuzzle.mo", ec);
}

// "de_DE.UTF-8@euro" -> "de"; "de:en" -> "de".
std::string LanguagePart(std::string name) {
  name = name.substr(0, name.find(':'));
  for (char stop : {'_', '.', '@', '-'}) name = name.substr(0, name.find(stop));
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

std::string LocaleDir() {
  static const std::string found = [] {
  std::vector<fs::path> candidates;
  if (std::string assets = FindAssetsDir(); !assets.empty()) candidates.push_back(fs::path(assets) / "locale");
  if (std::string exeDir = ExecutableDir(); !exeDir.empty()) candidates.push_back(fs::path(exeDir) / "locale");
#ifdef BLOCKPUZZLE_BUILD_LOCALE
  candidates.emplace_back(BLOCKPUZZLE_BUILD_LOCALE);
#endif
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_directory(c, ec)) return c.lexically_normal().string();
  }
  return std::string();
  }();
  return found;
}

std::vector<std::string> AvailableLanguages() {
  std::vector<std::string> out = {"en"};
  const std::string dir = LocaleDir();
  std::error_code ec;
  if (dir.empty()) return out;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (HasCatalogue(dir, entry.path().filename().string())) out.push_back(entry.path().filename().string());
  return out;
}

std::string ResolveLanguage(const std::string& requested) {
  return ResolveLanguage(requested, [](const char* var) {
    return std::string(var) == "LANGUAGE" ? SystemLanguageList() : EnvValue(var);
  });
}

std::string ResolveLanguage(const std::string& requested, const std::function<std::string(const char*)>& env) {
  std::string wanted = requested;
  if (wanted.empty())
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
      if (std::string v = env(var); !v.empty()) {
        wanted = v;
        break;
      }
  const std::string language = LanguagePart(wanted);
  if (language.empty() || language == "en" || language == "c" || language == "posix") return "en";
  return HasCatalogue(LocaleDir(), language) ? language : "en";
}

std::string SelectLanguage(const std::string& requested) {
  SystemLanguageList();  // read before it is first set below
  const std::string language = ResolveLanguage(requested);
  if (!requested.empty() && language != LanguagePart(requested))
    log::warn("language \"{}\" has no catalogue; the texts stay in English", requested);
  current = language;
  // The C library's gettext reads LANGUAGE on every call, but only under a locale other
  // than "C"; C.UTF-8 is always there and changes nothing else (numbers stay as they are).
  std::setlocale(LC_MESSAGES, "C.UTF-8");
  setenv("LANGUAGE", language.c_str(), 1);
  bindtextdomain(kDomain, LocaleDir().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);  // also tells gettext that the language changed
  log::info("language: {}", language);
  return language;
}

const std::string& CurrentLanguage() { return current; }

const char* Tr(const char* english) {
  if (!english || !*english || current == "en") return english;
  return dgettext(kDomain, english);
}

std::string Tr(const std::string& english) { return Tr(english.c_str()); }

}  // namespace platform
