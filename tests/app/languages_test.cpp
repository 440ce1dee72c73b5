// The game's languages: which one a request or the system's locale picks, and the whole
// headless game in German: texts of the layouts and texts set in code come from the
// catalogue, English stays the source, and a language without a catalogue falls back to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "board/game_play.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/i18n.h"
#include "platform/widgets/text.h"
#include "shell/message_banner.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;

namespace {

TEST(Languages, ARequestOrTheSystemLocalePicksALanguageWithACatalogue) {
  struct Case {
    std::string requested;
    std::map<std::string, std::string> env;
    std::string language;
  } cases[] = {
      {"de", {}, "de"},
      {"de_DE.UTF-8", {}, "de"},
      {"DE", {}, "de"},
      {"en", {{"LANG", "de_DE.UTF-8"}}, "en"},             // the request wins over the system
      {"fr", {{"LANG", "de_DE.UTF-8"}}, "en"},             // no catalogue: English
      {"", {{"LANG", "de_AT.UTF-8"}}, "de"},
      {"", {{"LANGUAGE", "de:en"}, {"LANG", "C.UTF-8"}}, "de"},
      {"", {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, "en"},  // LC_ALL comes before LANG
      {"", {{"LC_MESSAGES", "de_CH.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, "de"},
      {"", {}, "en"},
      {"", {{"LANG", "POSIX"}}, "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("requested \"" + c.requested + "\"");
    auto env = [&](const char* name) {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::string() : it->second;
    };
    EXPECT_EQ(platform::ResolveLanguage(c.requested, env), c.language);
  }
  EXPECT_NE(std::find(platform::AvailableLanguages().begin(), platform::AvailableLanguages().end(), "de"),
            platform::AvailableLanguages().end());
}

class LanguagesTest : public testing_support::GameTest {
 protected:
  void relaunchIn(const std::string& language) {
    configure = [language](platform::Settings& s) { s.language = language; };
    launch();
    persistence::Set(keys::protoAccept, 1);
    persistence::Set(keys::Classic_playedBefore, 1);
  }
  std::string text(const std::string& path) {
    std::string out = run("print text " + path + "\n");
    return out.empty() ? out : out.substr(0, out.size() - 1);
  }
};

TEST_F(LanguagesTest, LayoutAndCodeTextsFollowTheChosenLanguage) {
  struct Case {
    std::string language;
    const char* title;      // a layout's text
    const char* caption;    // set in code when the panel opens
    const char* reason;     // the model's ending, shown by the board
  } cases[] = {
      {"de", "Einstellungen", "Bewerte uns", "Die Zeit ist abgelaufen!"},
      {"en", "Settings", "Rate us", "Time bar was over!"},
      {"fr", "Settings", "Rate us", "Time bar was over!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    relaunchIn(c.language);
    EXPECT_EQ(platform::CurrentLanguage(), c.language == "de" ? "de" : "en");
    run("mode setting\nspawn MainScreen\nwait 0.3\ntap MainScreen/bottomBar/btn_setting\nwait 0.7\n");
    EXPECT_EQ(text("Settings/SettingPanel/title"), c.title);
    EXPECT_EQ(text("Settings/SettingPanel/btn_rateOrHome/caption"), c.caption);
    run("tap Settings/SettingPanel/btn_close\nwait 1\n");

    open("timer", "GamePlay");
    board::GamePlay::instance->RestartTimer(1);
    seconds(1.5f);
    ASSERT_TRUE(board::GamePlay::instance->IsGameOvers);
    EXPECT_EQ(board::GamePlay::instance->txtGameOverReason->text(), c.reason);
  }
}

TEST_F(LanguagesTest, BannerMessagesAreShownTranslatedButKeptInEnglish) {
  relaunchIn("de");
  startMenu();
  shell::MessageBanner::Show("Video has no load yet!");
  frames(1);
  EXPECT_EQ(text("MessageBanner/txt_message"), "Das Video ist noch nicht geladen!");
  EXPECT_EQ(shell::MessageBanner::instance->text(), "Video has no load yet!") << "callers compare the source text";
}

}  // namespace
