// Settings: defaults in code, then the settings file, then the command line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/settings.h"

using platform::Settings;
namespace fs = std::filesystem;

namespace {

// Loads settings from a temporary file and from key and value pairs, and checks both the resulting
// values and what was logged on the way. Each test gets its own folder and registers itself as the
// log observer, so messages from Load gather in lines, where linesWith counts them. The file is
// only named during SetUp and exists once writeFile has run. The folder lookups at the end depend
// on environment variables instead, which ScopedEnv changes and puts back.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "settings-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real folder
    // name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = (dir / "settings.ini").string();
    platform::log::setObserver(&SettingsTest::observe, this);
  }
  void TearDown() override {
    // The observer points at this fixture, so it has to go before the fixture does.
    platform::log::setObserver(nullptr, nullptr);
    fs::remove_all(dir);
  }

  // Replaces the earlier content. The stream is a temporary and closes with the statement, so Load
  // sees the whole text.
  void writeFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

  // Log lines of one level ("info", "warn", "error") that mention `needle`.
  int linesWith(const std::string& level, const std::string& needle) const {
    // An empty needle is found in every message, so linesWith("error", "") counts all errors.
    int count = 0;
    for (const auto& [lineLevel, message] : lines)
      if (lineLevel == level && message.find(needle) != std::string::npos) ++count;
    return count;
  }

  fs::path dir;
  std::string file;
  std::vector<std::pair<std::string, std::string>> lines;

 private:
  // Being static, it reaches the fixture through self. The views are copied into strings because
  // the test reads them after the call has ended.
  static void observe(std::string_view level, std::string_view message, void* self) {
    static_cast<SettingsTest*>(self)->lines.emplace_back(level, message);
  }
};

TEST_F(SettingsTest, DefaultsWithoutAFile) {
  // Nothing was written, so the path names no file; that must count as normal and log no error.
  Settings settings = Settings::Load(file, {});
  EXPECT_EQ(settings.seed, 0u);
  EXPECT_EQ(settings.profileServer, "http://127.0.0.1:8470");
  EXPECT_EQ(settings.guestUserId, "guest");
  // The catalogue address is built from the media base unless it is set on its own.
  EXPECT_EQ(settings.catalogueUrl, settings.promotionMediaBase + "V2/GameAndroid.xml");
  EXPECT_EQ(settings.fallbackCatalogueUrl, "");
  EXPECT_EQ(settings.adFailureRate, 0.0);
  EXPECT_TRUE(settings.networkReachable);
  EXPECT_TRUE(settings.installedPackages.empty());
  EXPECT_EQ(settings.dataDir, platform::DefaultDataDir("blockpuzzle"));
  EXPECT_EQ(linesWith("error", ""), 0);
}

TEST_F(SettingsTest, FileOverridesDefaults) {
  // The text mixes forms a hand-edited file may have: a UTF-8 byte order mark, one CRLF ending, an
  // indented comment, keys with and without spaces around the equals sign, and an empty list
  // entry.
  writeFile(
      "\xEF\xBB\xBF# local test server\n"
      "profile_server = http://10.0.0.5:9000\r\n"
      "\n"
      "   # indented comment\n"
      "seed=42\n"
      "screen_width = 360\n"
      "guest_user_id = \"  spaced  \"\n"
      "network_reachable = off\n"
      "ad_failure_rate = 0.25\n"
      "installed_packages = com.a.one, com.b.two ,, com.c.three \n"
      "promotion_media_base = http://media.test/base/\n"
      "terms_url = http://docs.test/tos.txt#section=2\n");
  Settings settings = Settings::Load(file, {});
  EXPECT_EQ(settings.profileServer, "http://10.0.0.5:9000");
  EXPECT_EQ(settings.seed, 42u);
  EXPECT_EQ(settings.screenWidth, 360);
  // The file sets only the width, so the height keeps its default.
  EXPECT_EQ(settings.screenHeight, 1280);
  // Quotes protect the outer spaces, which would otherwise be trimmed.
  EXPECT_EQ(settings.guestUserId, "  spaced  ");
  EXPECT_FALSE(settings.networkReachable);
  EXPECT_DOUBLE_EQ(settings.adFailureRate, 0.25);
  // List items are trimmed and the empty one between the two commas is dropped.
  EXPECT_EQ(settings.installedPackages, (std::vector<std::string>{"com.a.one", "com.b.two", "com.c.three"}));
  EXPECT_EQ(settings.catalogueUrl, "http://media.test/base/V2/GameAndroid.xml");  // follows the media base
  // A # starts a comment only at the beginning of a line; inside a value it is kept.
  EXPECT_EQ(settings.termsUrl, "http://docs.test/tos.txt#section=2");
  EXPECT_EQ(linesWith("error", ""), 0);
  // Neither the byte order mark nor the comments may be taken for an unknown key.
  EXPECT_EQ(linesWith("warn", ""), 0);
}

TEST_F(SettingsTest, CommandLineBeatsTheFile) {
  writeFile(
      "profile_server = http://from-file\n"
      "guest_user_id = file-guest\n"
      "catalogue_url = http://from-file/catalogue.xml\n");
  // The media base comes from the command line and the catalogue from the file. Deriving the
  // catalogue must not override the explicit value, even though the base has the higher rank.
  Settings settings = Settings::Load(file, {{"profile_server", "http://from-cli"},
                                            {"seed", "7"},
                                            {"promotion_media_base", "http://cli-media/"}});
  EXPECT_EQ(settings.profileServer, "http://from-cli");
  EXPECT_EQ(settings.guestUserId, "file-guest");
  EXPECT_EQ(settings.seed, 7u);
  EXPECT_EQ(settings.catalogueUrl, "http://from-file/catalogue.xml");  // set on its own: kept
}

TEST_F(SettingsTest, BadLinesAreLoggedAndSkipped) {
  writeFile(
      "profile_server = http://before\n"
      "this line has no equals sign\n"
      "= value without key\n"
      "screen_width = wide\n"
      "screen_height = -5\n"
      "ad_failure_rate = 1.5\n"
      "seed = 12abc\n"
      "network_reachable = maybe\n"
      "colour_theme = dark\n"
      "guest_user_id = after\n");
  Settings settings = Settings::Load(file, {{"screen_width", "0"}, {"no_such_flag", "1"}});
  EXPECT_EQ(settings.profileServer, "http://before");
  EXPECT_EQ(settings.guestUserId, "after");  // lines after bad ones still count
  // Built without loading anything, so it holds the values in code that each refused line must
  // leave in place.
  const Settings defaults;
  EXPECT_EQ(settings.screenWidth, defaults.screenWidth);
  EXPECT_EQ(settings.screenHeight, defaults.screenHeight);
  EXPECT_EQ(settings.adFailureRate, defaults.adFailureRate);
  // Trailing letters make the whole value bad; the leading 12 is not used.
  EXPECT_EQ(settings.seed, defaults.seed);
  EXPECT_TRUE(settings.networkReachable);

  for (int line : {3, 4, 5, 6, 7, 8}) EXPECT_EQ(linesWith("error", file + ":" + std::to_string(line) + ":"), 1) << line;
  // A line without an equals sign is treated as a key with no value, so it is reported as an
  // unknown key.
  EXPECT_EQ(linesWith("warn", "unknown key 'this line has no equals sign'"), 1);
  EXPECT_EQ(linesWith("warn", "colour_theme"), 1);
  EXPECT_EQ(linesWith("error", "command line: bad value '0' for screen_width"), 1);
  EXPECT_EQ(linesWith("warn", "no_such_flag"), 1);
}

// Values no part of the game can use are refused the same way from the file and from the
// command line: the default stays, and the log says which key and why.
TEST_F(SettingsTest, UnusableValuesAreRefusedFromTheFileAndTheCommandLine) {
  struct Case {
    const char* key;
    const char* value;
    const char* reason;
  };
  // The number 1e999 is too large for a double and is refused like inf, and 99999999999 is too
  // large for a 32-bit int. Values that parse but fall out of range get a different reason.
  const Case cases[] = {
      {"ad_failure_rate", "nan", "expected a number"},
      {"ad_failure_rate", "inf", "expected a number"},
      {"ad_failure_rate", "-infinity", "expected a number"},
      {"ad_failure_rate", "1e999", "expected a number"},
      {"ad_failure_rate", "-0.5", "must lie between 0 and 1"},
      {"volume", "101", "must lie between 0 and 100"},
      {"screen_width", "99999999999", "expected a whole number"},
      {"seed", "-1", "expected a whole number"},
      {"data_dir", "", "must name a folder"},
      {"theme", "pink", "expected one of auto|dark|light"},
      {"fullscreen", "sometimes", "expected one of auto|true|false"},
  };
  const Settings defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = '" + c.value + "'");
    // Keeps the exact count below to this case alone.
    lines.clear();
    writeFile(std::string(c.key) + " = " + c.value + "\n");
    Settings fromFile = Settings::Load(file, {});
    EXPECT_EQ(fromFile.get(c.key), defaults.get(c.key));
    EXPECT_EQ(linesWith("error", std::string("for ") + c.key + " (" + c.reason + ")"), 1);

    // With the file gone, only the flag can supply the bad value.
    std::remove(file.c_str());
    Settings fromFlag = Settings::Load(file, {{c.key, c.value}});
    EXPECT_EQ(fromFlag.get(c.key), defaults.get(c.key));
    std::string error;
    // Calling set directly must refuse the value too, and hand back the same reason that Load puts
    // in the log.
    EXPECT_FALSE(fromFlag.set(c.key, c.value, &error));
    EXPECT_EQ(error, c.reason);
  }
}

// A settings file is a few lines; anything much larger (or a device that never ends) is not
// read at all, at once, and the defaults stand.
TEST_F(SettingsTest, AnOversizedFileOrAnEndlessDeviceIsNotRead) {
  const std::string setting = "guest_user_id = big\n";
  // Pads with one long comment to an exact size: the 3 is for "# " and the line break. For 100
  // bytes and a setting of 20 that makes 77 dashes. The setting comes last, so it takes effect
  // only when the whole file is read.
  auto fileOf = [&](size_t bytes) { return "# " + std::string(bytes - setting.size() - 3, '-') + "\n" + setting; };
  writeFile(fileOf(platform::kMaxSettingsFileBytes + 1));
  EXPECT_EQ(Settings::Load(file, {}).guestUserId, "guest");
  EXPECT_EQ(linesWith("error", "larger than 64 KiB"), 1);

  writeFile(fileOf(platform::kMaxSettingsFileBytes));
  EXPECT_EQ(Settings::Load(file, {}).guestUserId, "big") << "a file of exactly the cap is read";

  lines.clear();
  // The device never reaches an end and reports no useful size, so the cap has to hold on the
  // bytes actually read.
  Settings fromZero = Settings::Load("/dev/zero", {{"seed", "5"}});
  EXPECT_EQ(fromZero.seed, 5u) << "the command line still counts";
  EXPECT_EQ(linesWith("error", "/dev/zero is larger than"), 1);
}

TEST_F(SettingsTest, SecretValuesNeverReachTheLog) {
  const std::string key = "0123456789abcdef01234567";
  writeFile("analytics_app_key = " + key + "\n");
  Settings settings = Settings::Load(file, {});
  EXPECT_EQ(settings.analyticsAppKey, key);
  // The stored value stays usable, while the printable form shows only that there is one.
  EXPECT_EQ(settings.printable("analytics_app_key"), "<set>");
  EXPECT_EQ(linesWith("info", "analytics_app_key = <set>"), 1);
  // Searches every level for the key itself, not just the line that names the setting.
  EXPECT_EQ(linesWith("info", key) + linesWith("warn", key) + linesWith("error", key), 0);

  // Secrecy is decided from the name alone and ignores case, as Session_Key shows; names that are
  // not settings at all are judged too.
  for (const auto& [name, secret] : std::vector<std::pair<std::string, bool>>{
           {"analytics_app_key", true}, {"api_token", true}, {"client_secret", true}, {"Session_Key", true},
           {"profile_server", false}, {"seed", false}}) {
    EXPECT_EQ(Settings::IsSecret(name), secret) << name;
  }
}

TEST_F(SettingsTest, EveryDescribedKeyCanBeSetAndRead) {
  std::vector<platform::SettingInfo> keys = Settings::describe();
  ASSERT_FALSE(keys.empty());
  Settings settings;
  for (const platform::SettingInfo& info : keys) {
    EXPECT_FALSE(info.help.empty()) << info.key;
    // Untouched settings must print exactly the default that describe() reports, so the two cannot
    // drift apart.
    EXPECT_EQ(settings.printable(info.key), info.defaultValue) << info.key;
    std::string text = settings.get(info.key).value_or("");
    std::string error;
    // The text from get must be accepted by set and read back unchanged, whatever the type of the
    // setting.
    EXPECT_TRUE(settings.set(info.key, text, &error)) << info.key << ": " << error;
    EXPECT_EQ(settings.get(info.key), text) << info.key;
  }
  EXPECT_EQ(settings.get("not_a_key"), std::nullopt);
  EXPECT_FALSE(settings.set("not_a_key", "1"));
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  void set(const char* name, const char* value) {
    // Only the first change of a name saves its old value, so setting it twice still restores the
    // original.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // An empty optional means the variable was not set, which differs from being set to an empty
      // string.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Runs on early exits too, so a failed assertion does not leak its environment into later tests.
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PathsTest, DataAndConfigFoldersFollowTheXdgRules) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* data;
    const char* config;
  };
  // An empty or relative value counts as unset, and the folders under HOME are used instead.
  const Case cases[] = {
      {"/xdg", "/xdg/blockpuzzle", "/xdg/blockpuzzle"},
      {nullptr, "/home/p/.local/share/blockpuzzle", "/home/p/.config/blockpuzzle"},
      {"", "/home/p/.local/share/blockpuzzle", "/home/p/.config/blockpuzzle"},
      {"relative/dir", "/home/p/.local/share/blockpuzzle", "/home/p/.config/blockpuzzle"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each case starts from the original environment.
    ScopedEnv env;
    env.set("HOME", "/home/p");
    env.set("XDG_DATA_HOME", c.xdg);
    env.set("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(platform::DefaultDataDir("blockpuzzle"), c.data) << (c.xdg ? c.xdg : "unset");
    EXPECT_EQ(platform::DefaultConfigDir("blockpuzzle"), c.config) << (c.xdg ? c.xdg : "unset");
  }
}

TEST(PathsTest, AssetsFolderFromTheEnvironmentComesFirst) {
  std::string pattern = (fs::path(::testing::TempDir()) / "assets-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  ScopedEnv env;
  env.set("BLOCKPUZZLE_ASSETS", pattern.c_str());
  // Compared as paths, so a doubled separator in one of the strings does not matter.
  EXPECT_EQ(fs::path(platform::FindAssetsDir()), fs::path(pattern));
  fs::remove_all(pattern);
  // A variable naming a missing folder is passed over for the next place.
  EXPECT_NE(fs::path(platform::FindAssetsDir()), fs::path(pattern));

  // The base folder was removed above, so EnsureDir has to create four levels in one call.
  const std::string nested = pattern + "/made/by/ensure";
  EXPECT_TRUE(platform::EnsureDir(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  fs::remove_all(pattern);
}

}  // namespace
