#pragma once
// The game's settings: defaults in code, overridden by `<config dir>/settings.ini` and then by
// values from the command line. The file holds `key = value` lines with snake_case keys
// (`profile_server = http://...`), read line by line with CLI11's config reader; `#` or `;`
// starts a comment line, and a file over kMaxSettingsFileBytes is not read. See
// docs/persistence.md.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace platform {

inline constexpr const char* kAppName = "blockpuzzle";

// A settings file larger than this is refused whole (a real one is a few hundred bytes).
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// Which part of `--help` lists a setting, in the order the help shows them.
enum class SettingGroup { playing, online, developer };

// One settings key for `--help`: its name, its default in text form, what it does, the
// kind of value it takes ("true/false", "N", "URL", "auto|dark|light", ...) and its group.
struct SettingInfo {
  std::string key;
  std::string defaultValue;
  std::string help;
  std::string valueName;
  SettingGroup group = SettingGroup::developer;
};

// The run's configuration (docs/names.md tells it from the game's two other "Settings").
struct Settings {
  // Playing. "auto" leaves each choice to what the player last picked (the remembered window,
  // the settings screen's switches).
  std::string fullscreen = "auto";  // auto | true | false
  std::string theme = "auto";       // auto | dark | light
  std::string sound = "auto";       // auto | on | off: music and sound effects together
  int volume = 100;                 // master volume in percent
  std::string dataDir = DefaultDataDir(kAppName);
  std::uint64_t seed = 0;  // 0: a random seed each run
  int screenWidth = 720;
  int screenHeight = 1280;
  std::string profileServer = "http://127.0.0.1:8470";
  std::string guestUserId = "guest";
  std::string promotionMediaBase = "http://127.0.0.1:8470/promotion/";
  // Follows promotionMediaBase unless set on its own.
  std::string catalogueUrl = promotionMediaBase + "V2/GameAndroid.xml";
  std::string fallbackCatalogueUrl;
  std::string privacyPolicyUrl = "http://127.0.0.1:8470/protocol/privacy.txt";
  std::string termsUrl = "http://127.0.0.1:8470/protocol/tos.txt";
  std::string packageName = "com.example.blockpuzzle";
  // Language of the game's texts ("en", "de"); empty: the system's (LANGUAGE, LC_ALL,
  // LC_MESSAGES, LANG), English when the game has no catalogue for it.
  std::string language;
  std::string adAppId = "desktop-ad-app";
  std::string adUnitBanner = "desktop-banner";
  std::string adUnitInterstitial = "desktop-interstitial";
  std::string adUnitRewarded = "desktop-rewarded";
  std::string analyticsAppKey = "000000000000000000000000";
  double adFailureRate = 0.0;  // share of ad loads the desktop ad stand-in fails, 0..1
  bool networkReachable = true;
  bool developerShortcuts = false;  // R deals three new pieces for free (for trying things out)
  std::vector<std::string> installedPackages;  // comma list in text form

  // Defaults, then the file (missing is fine), then `overrides` (key -> value, as the
  // command line gives them). Unknown keys and bad values are logged and skipped; a file that
  // is too large or not readable is logged and left out whole.
  static Settings Load(const std::string& configFile, const std::map<std::string, std::string>& overrides);
  // Every key, in the order of the fields above; secret defaults show as "<set>".
  static std::vector<SettingInfo> describe();
  // Keys whose values are never logged ("key", "secret" or "token" in the name).
  static bool IsSecret(std::string_view key);

  // Sets one key from its text form; false (with the reason in `error`) for an unknown key
  // or a value that does not parse or is out of range. The setting is unchanged then.
  bool set(const std::string& key, const std::string& value, std::string* error = nullptr);
  // The text form of a key's value; nullopt for an unknown key.
  std::optional<std::string> get(const std::string& key) const;
  // The text form fit for the log: "<set>" (or "<empty>") for secret keys.
  std::string printable(const std::string& key) const;
};

}  // namespace platform
