#pragma once
// The message catalogue: every text a player reads is written in English in the code and
// the layouts and goes through Tr(), which gives the text in the chosen language. The
// catalogues are GNU gettext ones: po/<language>.po in the source, compiled by msgfmt at
// build time into <locale folder>/<language>/LC_MESSAGES/blockpuzzle.mo, read by the C
// library's gettext. English is the source language and needs no catalogue.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The languages the game has texts for: "en" and one per catalogue found.
std::vector<std::string> AvailableLanguages();

// The language a request names: `requested` ("de", "de_DE.UTF-8", "de:en"), or when empty
// the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, first set). "en" when the game has no
// catalogue for it.
std::string ResolveLanguage(const std::string& requested);
// The same with the environment given: `env(name)` is the variable's value, "" when unset.
std::string ResolveLanguage(const std::string& requested, const std::function<std::string(const char*)>& env);

// Switches every later Tr() to `language` (see ResolveLanguage) and returns the language in
// use. Logs the choice, and a line when a requested language has no catalogue.
std::string SelectLanguage(const std::string& requested);
const std::string& CurrentLanguage();

// The text in the current language; the English text itself when the catalogue has none.
// "" stays "".
std::string Tr(const std::string& english);
const char* Tr(const char* english);

// Marks an English text in a table for the catalogue without translating it where it
// stands; the code that shows it calls Tr().
constexpr const char* N_(const char* english) { return english; }

// The folder holding <language>/LC_MESSAGES/blockpuzzle.mo (installed with the assets, or
// the build folder's), "" when none is found.
std::string LocaleDir();

}  // namespace platform
