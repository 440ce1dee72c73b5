#include "platform/settings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/number_text.h"

namespace platform {
namespace {

using Member = std::variant<std::string Settings::*, std::uint64_t Settings::*, int Settings::*, double Settings::*,
                            bool Settings::*, std::vector<std::string> Settings::*>;

struct Field {
  const char* key;
  Member member;
  const char* help;
  // Accepted range of numeric values.
  double min = std::numeric_limits<double>::lowest();
  double max = std::numeric_limits<double>::max();
};

constexpr const char* kCatalogueKey = "catalogue_url";
constexpr const char* kCatalogueFile = "V2/GameAndroid.xml";

const std::vector<Field>& fields() {
  static const std::vector<Field> table = {
      {"data_dir", &Settings::dataDir, "folder for preferences, the log and cached pictures"},
      {"seed", &Settings::seed, "seed of the random source; 0 picks a new one each run"},
      {"screen_width", &Settings::screenWidth, "window or headless screen width in pixels", 1, 16384},
      {"screen_height", &Settings::screenHeight, "window or headless screen height in pixels", 1, 16384},
      {"profile_server", &Settings::profileServer, "base address of the profile and leaderboard server"},
      {"guest_user_id", &Settings::guestUserId, "user id the leaderboard sends when nobody is logged in"},
      {"promotion_media_base", &Settings::promotionMediaBase, "folder address of the promotion catalogue and media"},
      {kCatalogueKey, &Settings::catalogueUrl, "promotion catalogue address (default: media base + V2/GameAndroid.xml)"},
      {"fallback_catalogue_url", &Settings::fallbackCatalogueUrl, "catalogue address tried when the first yields nothing"},
      {"privacy_policy_url", &Settings::privacyPolicyUrl, "privacy policy document opened from the terms panel"},
      {"terms_url", &Settings::termsUrl, "terms of service document opened from the terms panel"},
      {"package_name", &Settings::packageName, "the game's own package name"},
      {"language", &Settings::language, "language of the texts: en, de; empty for the system's"},
      {"ad_app_id", &Settings::adAppId, "ad network application id"},
      {"ad_unit_banner", &Settings::adUnitBanner, "ad unit id of the banner"},
      {"ad_unit_interstitial", &Settings::adUnitInterstitial, "ad unit id of the interstitial"},
      {"ad_unit_rewarded", &Settings::adUnitRewarded, "ad unit id of the rewarded video"},
      {"analytics_app_key", &Settings::analyticsAppKey, "analytics app key (never logged)"},
      {"ad_failure_rate", &Settings::adFailureRate, "share of ad loads the desktop ad stand-in fails (0..1)", 0, 1},
      {"network_reachable", &Settings::networkReachable, "whether the network counts as reachable (true/false)"},
      {"developer_shortcuts", &Settings::developerShortcuts,
       "developer keys in the window: R deals three new pieces for free (true/false; off by default)"},
      {"installed_packages", &Settings::installedPackages, "comma-separated packages reported as installed"},
  };
  return table;
}

const Field* findField(std::string_view key) {
  for (const Field& field : fields())
    if (key == field.key) return &field;
  return nullptr;
}

std::string_view trim(std::string_view text) {
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
  return result;
}

std::optional<bool> parseBool(std::string_view text) {
  std::string word = lower(text);
  if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
  if (word == "false" || word == "no" || word == "off" || word == "0") return false;
  return std::nullopt;
}

std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = trim(text.substr(0, comma));
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

std::string joinList(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

std::string textOf(const Settings& settings, const Field& field) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = settings.*member;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) return value;
        else if constexpr (std::is_same_v<T, bool>) return value ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::vector<std::string>>) return joinList(value);
        else return fmt::format("{}", value);
      },
      field.member);
}

// Parses `text` into the field; on failure returns the reason and leaves the settings alone.
std::optional<std::string> assign(Settings& settings, const Field& field, std::string_view text) {
  return std::visit(
      [&](auto member) -> std::optional<std::string> {
        auto& target = settings.*member;
        using T = std::decay_t<decltype(target)>;
        if constexpr (std::is_same_v<T, std::string>) {
          target = std::string(text);
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          target = splitList(text);
        } else if constexpr (std::is_same_v<T, bool>) {
          std::optional<bool> value = parseBool(text);
          if (!value) return "expected true or false";
          target = *value;
        } else {
          std::optional<T> value = ParseNumber<T>(text);
          if (!value) return std::is_same_v<T, double> ? "expected a number" : "expected a whole number";
          if (static_cast<double>(*value) < field.min || static_cast<double>(*value) > field.max)
            return fmt::format("must lie between {} and {}", field.min, field.max);
          target = *value;
        }
        return std::nullopt;
      },
      field.member);
}

// Surrounding double quotes let a value keep leading or trailing spaces.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

class Loader {
 public:
  explicit Loader(Settings& settings) : settings_(settings) {}

  void readFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      log::info("settings: no settings file at {}; using defaults", path);
      return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec)) {
      log::error("settings: cannot read {}; using defaults", path);
      return;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::string_view text = line;
      if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte order mark
      text = trim(text);
      if (text.empty() || text.front() == '#') continue;
      std::string where = fmt::format("{}:{}", path, number);
      size_t equals = text.find('=');
      std::string_view key = trim(text.substr(0, equals));
      if (equals == std::string_view::npos || key.empty()) {
        log::error("settings: {}: malformed line skipped (expected key = value)", where);
        continue;
      }
      apply(key, unquote(trim(text.substr(equals + 1))), where);
    }
  }

  void apply(std::string_view key, std::string_view value, const std::string& where) {
    const Field* field = findField(key);
    if (!field) {
      log::warn("settings: {}: unknown key '{}' ignored", where, key);
      return;
    }
    if (std::optional<std::string> problem = assign(settings_, *field, value)) {
      // The offending text is not echoed for secret keys; it may be the secret itself.
      log::error("settings: {}: bad value {} for {} ({}); keeping {}", where,
                 Settings::IsSecret(key) ? "<hidden>" : fmt::format("'{}'", value), key, *problem,
                 settings_.printable(field->key));
      return;
    }
    if (key == kCatalogueKey) catalogueSet_ = true;
    log::info("settings: {} = {} ({})", key, settings_.printable(field->key), where);
  }

  void finish() {
    if (!catalogueSet_) settings_.catalogueUrl = settings_.promotionMediaBase + kCatalogueFile;
  }

 private:
  Settings& settings_;
  bool catalogueSet_ = false;
};

}  // namespace

Settings Settings::Load(const std::string& configFile, const std::map<std::string, std::string>& overrides) {
  Settings settings;
  Loader loader(settings);
  if (!configFile.empty()) loader.readFile(configFile);
  for (const auto& [key, value] : overrides) loader.apply(key, value, "command line");
  loader.finish();
  return settings;
}

std::vector<SettingInfo> Settings::describe() {
  const Settings defaults;
  std::vector<SettingInfo> list;
  for (const Field& field : fields()) list.push_back({field.key, defaults.printable(field.key), field.help});
  return list;
}

bool Settings::IsSecret(std::string_view key) {
  std::string name = lower(key);
  for (const char* word : {"key", "secret", "token"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

bool Settings::set(const std::string& key, const std::string& value, std::string* error) {
  const Field* field = findField(key);
  std::optional<std::string> problem = field ? assign(*this, *field, value) : "unknown key";
  if (problem && error) *error = *problem;
  return !problem;
}

std::optional<std::string> Settings::get(const std::string& key) const {
  const Field* field = findField(key);
  if (!field) return std::nullopt;
  return textOf(*this, *field);
}

std::string Settings::printable(const std::string& key) const {
  std::string value = get(key).value_or("");
  if (IsSecret(key)) return value.empty() ? "<empty>" : "<set>";
  return value;
}

}  // namespace platform
