/*
 * Turns text into typed settings and back through one table that ties each key to a member of
 * Settings, its help, its range and its allowed words. Load starts from the defaults and sends the
 * file's lines, then the command line's pairs, through the same Loader, so a later good value
 * wins; the catalogue address is derived last. set() shares the lookup and parsing but hands its
 * reason to the caller instead of logging it. A refused value leaves the setting as it was.
 */
#include "platform/settings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <system_error>
#include <variant>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "platform/log.h"
#include "platform/number_text.h"

namespace platform {
namespace {

using Member = std::variant<std::string Settings::*, std::uint64_t Settings::*, int Settings::*, double Settings::*,
                            bool Settings::*, std::vector<std::string> Settings::*>;

using Group = SettingGroup;

// One row of the settings table. The type held in `member` decides how text is parsed and printed,
// so a new setting of a listed type needs only its row. Rows are filled by position, which is why
// a row with `choices` has to spell out the range before it.
struct Field {
  const char* key;
  Member member;
  const char* help;
  // Rows that name no group, such as `seed`, land under developer.
  Group group = Group::developer;
  // Accepted range of numeric values.
  double min = std::numeric_limits<double>::lowest();
  // Both bounds are inclusive and are checked for numeric members only.
  double max = std::numeric_limits<double>::max();
  // A text setting that takes one of a few words: "auto|dark|light".
  const char* choices = nullptr;
};

// Shared by the table and Loader::apply, which has to notice when this key is set.
constexpr const char* kCatalogueKey = "catalogue_url";
// Joined to the media base without a separator, so the base has to end in a slash. The default of
// catalogueUrl in the header spells out the same path and must change with it.
constexpr const char* kCatalogueFile = "V2/GameAndroid.xml";
// Fillers for text rows that need to reach `choices`; text is not range-checked.
constexpr double kNoMin = std::numeric_limits<double>::lowest();
constexpr double kNoMax = std::numeric_limits<double>::max();

// Built on the first call and unchanged after it, so the pointers findField() returns stay valid.
// describe() lists the settings in this order.
const std::vector<Field>& fields() {
  static const std::vector<Field> table = {
      {"fullscreen", &Settings::fullscreen, "borderless fullscreen (F11 or Alt+Enter switch it); auto: as last time",
       Group::playing, kNoMin, kNoMax, "auto|true|false"},
      {"screen_width", &Settings::screenWidth, "window or headless screen width in pixels (default: as last time)",
       Group::playing, 1, 16384},
      {"screen_height", &Settings::screenHeight, "window or headless screen height in pixels (default: as last time)",
       Group::playing, 1, 16384},
      {"theme", &Settings::theme, "colour theme, as the settings screen sets it; auto: as last picked", Group::playing,
       kNoMin, kNoMax, "auto|dark|light"},
      {"sound", &Settings::sound, "music and sound effects, as the settings screen sets them; auto: as last picked",
       Group::playing, kNoMin, kNoMax, "auto|on|off"},
      {"volume", &Settings::volume, "master volume in percent", Group::playing, 0, 100},
      {"language", &Settings::language, "language of the texts: en, de; empty for the system's", Group::playing},
      {"data_dir", &Settings::dataDir, "folder for preferences, saved games and replays", Group::playing},
      {"profile_server", &Settings::profileServer, "base address of the profile and leaderboard server", Group::playing},
      {"guest_user_id", &Settings::guestUserId, "user id the leaderboard sends when nobody is logged in", Group::online},
      {"promotion_media_base", &Settings::promotionMediaBase, "folder address of the promotion catalogue and media",
       Group::online},
      {kCatalogueKey, &Settings::catalogueUrl, "promotion catalogue address (default: media base + V2/GameAndroid.xml)",
       Group::online},
      {"fallback_catalogue_url", &Settings::fallbackCatalogueUrl, "catalogue address tried when the first yields nothing",
       Group::online},
      {"privacy_policy_url", &Settings::privacyPolicyUrl,
       "privacy policy opened from the terms panel (the installed copy when the server does not answer)", Group::online},
      {"terms_url", &Settings::termsUrl,
       "terms of service opened from the terms panel (the installed copy when the server does not answer)",
       Group::online},
      {"package_name", &Settings::packageName, "the game's own package name", Group::online},
      {"ad_app_id", &Settings::adAppId, "ad network application id", Group::online},
      {"ad_unit_banner", &Settings::adUnitBanner, "ad unit id of the banner", Group::online},
      {"ad_unit_interstitial", &Settings::adUnitInterstitial, "ad unit id of the interstitial", Group::online},
      {"ad_unit_rewarded", &Settings::adUnitRewarded, "ad unit id of the rewarded video", Group::online},
      {"analytics_app_key", &Settings::analyticsAppKey, "analytics app key (never logged)", Group::online},
      {"seed", &Settings::seed, "seed of the random source; 0 picks a new one each run"},
      {"ad_failure_rate", &Settings::adFailureRate, "share of ad loads the desktop ad stand-in fails (0..1)",
       Group::developer, 0, 1},
      {"network_reachable", &Settings::networkReachable, "whether the network counts as reachable (true/false)"},
      {"developer_shortcuts", &Settings::developerShortcuts,
       "developer keys in the window: R deals three new pieces for free (true/false; off by default)"},
      {"installed_packages", &Settings::installedPackages, "comma-separated packages reported as installed"},
  };
  return table;
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// tail.
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// What kind of value a setting takes, for the help text.
std::string valueNameOf(const Field& field) {
  // Goes from the most specific hint to the least: the word list, then the key's ending, then the
  // member's type. `data_dir` is a string and would show as TEXT if the type were asked first.
  if (field.choices) return field.choices;
  const std::string_view key = field.key;
  if (EndsWith(key, "_dir")) return "DIR";
  if (EndsWith(key, "_url") || EndsWith(key, "_server") || EndsWith(key, "_base")) return "URL";
  if (EndsWith(key, "_rate")) return "0..1";
  if (key == "volume") return "0..100";
  // `Settings{}` stands inside decltype, so no object is built; only the member's type counts.
  return std::visit(
      [](auto member) -> std::string {
        using T = std::decay_t<decltype(Settings{}.*member)>;
        if constexpr (std::is_same_v<T, bool>) return "true|false";
        else if constexpr (std::is_same_v<T, std::vector<std::string>>) return "LIST";
        else if constexpr (std::is_same_v<T, std::string>) return "TEXT";
        else return "N";
      },
      field.member);
}

// Exact, case-sensitive match; null for an unknown key.
const Field* findField(std::string_view key) {
  for (const Field& field : fields())
    if (key == field.key) return &field;
  return nullptr;
}

// The result points into the caller's text and must not outlive it.
std::string_view trim(std::string_view text) {
  // The cast matters for bytes above 127: where char is signed they would be negative, which
  // std::isspace does not accept.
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

// Letter case is ignored, so "Yes" and "ON" count as true. Nothing is trimmed: " true" and the
// empty text give nullopt.
std::optional<bool> parseBool(std::string_view text) {
  std::string word = lower(text);
  if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
  if (word == "false" || word == "no" || word == "off" || word == "0") return false;
  return std::nullopt;
}

// Items are trimmed and empty ones dropped: "a, ,b," gives "a" and "b". An empty text gives an
// empty list, which is how a list is cleared.
std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = trim(text.substr(0, comma));
    if (!item.empty()) items.emplace_back(item);
    // Needed to end the loop: npos + 1 wraps to 0, so the last item would be read again forever.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

// The text reads back through splitList() to the same list as long as no item holds a comma, is
// empty or has spaces at its ends.
std::string joinList(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

// Gives the real value, secrets included; text meant for the log goes through printable() instead.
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

// Compares whole words with their case: for "auto|dark|light", both "dar" and "Dark" are refused,
// and so is an empty word.
bool isChoice(std::string_view choices, std::string_view word) {
  while (!choices.empty()) {
    size_t bar = choices.find('|');
    if (choices.substr(0, bar) == word) return true;
    if (bar == std::string_view::npos) break;
    choices.remove_prefix(bar + 1);
  }
  return false;
}

// Parses `text` into the field; on failure returns the reason and leaves the settings alone.
std::optional<std::string> assign(Settings& settings, const Field& field, std::string_view text) {
  // nullopt means success here, a text means failure. Each branch checks before it writes to
  // `target`, which is what keeps the old value on failure.
  return std::visit(
      [&](auto member) -> std::optional<std::string> {
        auto& target = settings.*member;
        using T = std::decay_t<decltype(target)>;
        if constexpr (std::is_same_v<T, std::string>) {
          if (field.choices && !isChoice(field.choices, text)) return fmt::format("expected one of {}", field.choices);
          // An empty folder would put the store in whatever folder the game was started from.
          if (EndsWith(field.key, "_dir") && text.empty()) return "must name a folder";
          target = std::string(text);
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          target = splitList(text);
        } else if constexpr (std::is_same_v<T, bool>) {
          std::optional<bool> value = parseBool(text);
          if (!value) return "expected true or false";
          target = *value;
        } else {
          std::optional<T> value = ParseNumber<T>(text);
          // ParseNumber refuses "nan" and "inf", so every value here is finite.
          if (!value) return std::is_same_v<T, double> ? "expected a number" : "expected a whole number";
          // The limits themselves pass: with 0 to 100 for `volume`, "100" is stored and "101"
          // refused. `seed` has no range of its own, and the default limits lie far beyond 64
          // bits, so rounding in the cast cannot refuse a seed.
          if (static_cast<double>(*value) < field.min || static_cast<double>(*value) > field.max)
            return fmt::format("must lie between {} and {}", field.min, field.max);
          target = *value;
        }
        return std::nullopt;
      },
      field.member);
}

// The file's text, or nullopt (logged) when it cannot be read or is larger than the cap; a
// device such as /dev/zero is read no further than the cap.
std::optional<std::string> readCapped(const std::string& path) {
  std::error_code ec;
  // Asked first because some systems let a folder be opened as a stream, and the failure would
  // then show up only as an empty read.
  if (std::filesystem::is_directory(path, ec)) {
    log::error("settings: {} is a folder; using defaults", path);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::error("settings: cannot read {}; using defaults", path);
    return std::nullopt;
  }
  // One byte more than the cap tells a full file from an oversized one: 65536 bytes are accepted,
  // while a 65537th byte means the file is too large.
  std::string text(kMaxSettingsFileBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // A file shorter than the buffer puts the stream in a failed state, which is normal here;
  // gcount() still tells how many bytes arrived.
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxSettingsFileBytes) {
    log::error("settings: {} is larger than {} KiB, not a settings file; using defaults", path,
               kMaxSettingsFileBytes / 1024);
    return std::nullopt;
  }
  return text;
}

// The state of one Load: readFile(), then apply() for each override, then finish() once. It writes
// straight into the caller's Settings, which must outlive it.
class Loader {
 public:
  explicit Loader(Settings& settings) : settings_(settings) {}

  void readFile(const std::string& path) {
    std::error_code ec;
    // With the error code given, a path that cannot be examined counts as missing instead of
    // throwing, and the defaults stand.
    if (!std::filesystem::exists(path, ec)) {
      log::info("settings: no settings file at {}; using defaults", path);
      return;
    }
    std::optional<std::string> text = readCapped(path);
    if (!text) return;
    // Left in, the mark would stick to the first line, and a key there would not be found.
    if (text->substr(0, 3) == "\xEF\xBB\xBF") text->erase(0, 3);  // UTF-8 byte order mark
    // One line at a time through CLI11's reader, so each problem is logged with its line.
    // No inline comments and no arrays: values keep their '#' and commas (lists are ours).
    CLI::ConfigBase reader;
    reader.comment('\0')->arrayBounds('\x01', '\x01')->arrayDelimiter('\x01');
    std::istringstream lines(*text);
    std::string line;
    // Counts from 1 as editors do. Since every line is parsed alone, a section header does not
    // carry over to the keys below it.
    for (int number = 1; std::getline(lines, line); ++number) {
      std::istringstream one(line);
      std::string where = fmt::format("{}:{}", path, number);
      for (const CLI::ConfigItem& item : reader.from_config(one)) {
        if (item.name == "--" || item.name == "++") continue;  // section markers
        // A dotted key such as `a.b` arrives with parents; settings have flat names, so it is
        // refused rather than stripped to `b`.
        if (item.name.empty() || !item.parents.empty() || item.inputs.size() != 1) {
          log::error("settings: {}: malformed line skipped (expected key = value)", where);
          continue;
        }
        apply(item.name, item.inputs.front(), where);
      }
    }
  }

  // Serves file lines and overrides alike; `where` only names the source in the log. A bad value
  // falls back to what was set before it, not to the default: with `volume = 80` in the file and
  // 300 on the command line, 80 stays.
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
    // An empty text counts as set too, so finish() then leaves the address empty.
    if (key == kCatalogueKey) catalogueSet_ = true;
    log::info("settings: {} = {} ({})", key, settings_.printable(field->key), where);
  }

  // Has to run after the last apply(), since the command line may still change the media base or
  // set the catalogue address. A base of "media/" gives "media/V2/GameAndroid.xml".
  void finish() {
    if (!catalogueSet_) settings_.catalogueUrl = settings_.promotionMediaBase + kCatalogueFile;
  }

 private:
  Settings& settings_;
  bool catalogueSet_ = false;
};

}  // namespace

// The file goes before the overrides because apply() overwrites; an empty `configFile` skips the
// file. The map holds each key once, so the order among overrides does not affect the result.
Settings Settings::Load(const std::string& configFile, const std::map<std::string, std::string>& overrides) {
  Settings settings;
  Loader loader(settings);
  if (!configFile.empty()) loader.readFile(configFile);
  for (const auto& [key, value] : overrides) loader.apply(key, value, "command line");
  loader.finish();
  return settings;
}

// Defaults are read from a freshly built Settings, so the help follows the initial values in the
// header without a second list.
std::vector<SettingInfo> Settings::describe() {
  const Settings defaults;
  std::vector<SettingInfo> list;
  for (const Field& field : fields())
    list.push_back({field.key, defaults.printable(field.key), field.help, valueNameOf(field), field.group});
  return list;
}

// Looks for the words anywhere in the key, in any letter case, so `analytics_app_key` is hidden
// through "key". A new secret setting needs one of these words in its name, or its value will show
// up in the log.
bool Settings::IsSecret(std::string_view key) {
  std::string name = lower(key);
  for (const char* word : {"key", "secret", "token"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

// Writes no log line. `error` may be null and is left untouched on success. Only the named member
// changes: a new `promotion_media_base` does not move catalogueUrl, which is derived in Load.
bool Settings::set(const std::string& key, const std::string& value, std::string* error) {
  const Field* field = findField(key);
  std::optional<std::string> problem = field ? assign(*this, *field, value) : "unknown key";
  if (problem && error) *error = *problem;
  return !problem;
}

// Returns secrets in clear, so the result must not be logged.
std::optional<std::string> Settings::get(const std::string& key) const {
  const Field* field = findField(key);
  if (!field) return std::nullopt;
  return textOf(*this, *field);
}

// An unknown key prints as an empty text, or as "<empty>" when its name looks secret, so the
// caller gets no sign that the key does not exist.
std::string Settings::printable(const std::string& key) const {
  std::string value = get(key).value_or("");
  if (IsSecret(key)) return value.empty() ? "<empty>" : "<set>";
  return value;
}

}  // namespace platform
