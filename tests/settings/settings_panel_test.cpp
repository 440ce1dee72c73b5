// The settings panel through the whole headless game: the stored switches and the music,
// the timer bar under the panel, going home with a saved game (after an interstitial from
// the third game on), restarting a bomb game.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/game_play.h"
#include "economy/play_ad_video.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "settings/ui_setting.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;
using board::GamePlay;
using settings::UISetting;

namespace {

// Ends in a slash so that a child's name can follow directly. In a concatenation one side has to
// be a std::string, because two C strings cannot be added.
constexpr const char* kPanel = "Settings/SettingPanel/";

// The tests drive the game with script lines through run(), which hands back what the print
// commands wrote. Each printed answer ends in a newline, so the expected strings carry one too.
class SettingsPanelTest : public testing_support::GameTest {
 protected:
  // A player who accepted the terms and played before, so the menu opens plainly.
  void returningPlayer() {
    persistence::Set(keys::protoAccept, 1);
    persistence::Set(keys::Classic_playedBefore, 1);
  }
  // Only the exact answer "true" counts; anything else the script prints reads as false.
  bool active(const std::string& path) { return run("print active " + path + "\n") == "true\n"; }
  // Looks the audio up on each call, so it also works after launch(). If the audio is not the
  // recording kind, the cast gives null and the answer is false.
  bool musicPlaying() {
    auto* audio = dynamic_cast<platform::RecordingAudio*>(&runtime().audio());
    return audio && audio->musicPlaying();
  }
  // The first wait lets the menu settle before the tap, the second lets the panel finish opening
  // before a test looks at it. Call returningPlayer() first, or the menu may not open plainly.
  void openFromMenu() {
    run("mode setting\nspawn MainScreen\nwait 0.3\ntap MainScreen/bottomBar/btn_setting\nwait 0.7\n");
  }
  // Needs a game screen, since it goes through GamePlay::instance. The width shrinks as time runs
  // out, so a smaller value means less time left.
  float barWidth() { return GamePlay::instance->Timer->rect().sizeDelta().x; }
};

TEST_F(SettingsPanelTest, MusicStartsOffAndAFlipIsStoredPlayedAndKept) {
  returningPlayer();
  openFromMenu();
  // Asserted, not just expected, because the next line dereferences it.
  ASSERT_NE(UISetting::_instance, nullptr);
  EXPECT_FALSE(UISetting::_instance->inGameFace());
  EXPECT_FALSE(active(std::string(kPanel) + "btn_music/on"));
  EXPECT_TRUE(active(std::string(kPanel) + "btn_music/off"));
  EXPECT_TRUE(active(std::string(kPanel) + "btn_sound/on"));
  EXPECT_FALSE(active(std::string(kPanel) + "btn_sound/off"));
  EXPECT_FALSE(musicPlaying());

  run(std::string("tap ") + kPanel + "btn_music\n");
  // The stored value runs against the key's name: 0 means on and 1 means off. The sound switch
  // uses the same coding.
  EXPECT_EQ(persistence::Get(keys::isMusicEnabled), 0);
  EXPECT_TRUE(musicPlaying());
  EXPECT_TRUE(active(std::string(kPanel) + "btn_music/on"));

  launch();
  EXPECT_EQ(persistence::Get(keys::isMusicEnabled), 0);
  EXPECT_TRUE(musicPlaying()) << "the stored switch starts the music at start-up";
  openFromMenu();
  EXPECT_TRUE(active(std::string(kPanel) + "btn_music/on"));
}

TEST_F(SettingsPanelTest, SoundOffSilencesEveryClip) {
  returningPlayer();
  openFromMenu();
  run(std::string("tap ") + kPanel + "btn_sound\n");
  EXPECT_EQ(persistence::Get(keys::isSoundEnabled), 1);
  auto& audio = dynamic_cast<platform::RecordingAudio&>(runtime().audio());
  // Cleared after the switch was tapped, so only clips from the actions that follow can fail the
  // test.
  audio.clips.clear();
  run(std::string("tap ") + kPanel + "btn_close\nwait 1\nmode classic\nspawn GamePlay\nwait 1\ndrag 0 4 4\nwait 1\n");
  // The message is built only on failure, when the list has an element, so front() is never called
  // on an empty list.
  EXPECT_TRUE(audio.clips.empty()) << audio.clips.front();
}

TEST_F(SettingsPanelTest, BackKeyInATimerGameFreezesTheBarUntilThePanelCloses) {
  open("timer", "GamePlay");
  seconds(1);
  const float before = barWidth();
  seconds(0.1f);
  // Measured instead of written down, so the test does not depend on how long the bar lasts.
  const float step = before - barWidth();  // what the bar drains in 0.1 s
  run("back\n");
  seconds(0.5f);
  ASSERT_NE(UISetting::_instance, nullptr);
  EXPECT_TRUE(UISetting::_instance->inGameFace());
  // Read half a second after the back key, once the panel is up; the bar may still move before
  // that.
  const float frozen = barWidth();
  // Thirty times the interval measured above, so a bar that kept draining would be clearly
  // narrower.
  seconds(3);
  EXPECT_FLOAT_EQ(barWidth(), frozen);

  run(std::string("tap ") + kPanel + "btn_close\n");
  seconds(0.1f);
  EXPECT_LT(barWidth(), frozen);
  // One step after closing, the bar must have lost between half a step and one and a half. Had the
  // three paused seconds been charged afterwards, the loss would be about thirty-one steps.
  EXPECT_NEAR(barWidth(), frozen - step, step * 0.5f) << "the bar goes on from where it stopped";
  seconds(1);
  EXPECT_EQ(UISetting::_instance, nullptr);
}

TEST_F(SettingsPanelTest, NoPanelStaysHiddenUnderTheGameOverScreen) {
  returningPlayer();
  persistence::Set(keys::Key_GameOverCount, 1);  // not the first game over: no rating prompt
  open("timer", "GamePlay");
  // The bar runs out: the reason banner shows.
  auto reason = [&] { return run("print text txt_reason\n"); };
  // Stops as soon as the text is more than a bare newline. The limit of 700 rounds of 0.1 s, 70 s
  // of play, keeps a bar that never empties from looping forever; the assertion below then reports
  // it.
  for (int i = 0; i < 700 && reason() == "\n"; ++i) seconds(0.1f);
  ASSERT_EQ(reason(), "Time bar was over!\n");
  run("wait 0.5\nback\nwait 0.7\n");  // while the banner shows
  // The stack prints from the bottom screen to the top one, so a lone GamePlay shows that the
  // game-over screen has not come up yet.
  ASSERT_EQ(run("print stack\n"), "GamePlay\n");
  run("wait 2\n");
  ASSERT_EQ(run("print stack\n"), "GamePlay GameOver\n");
  EXPECT_EQ(UISetting::_instance, nullptr) << "no settings panel under the game-over screen";
  // So the next back is the game-over screen's own: home to the menu.
  run("back\nwait 1\n");
  EXPECT_EQ(run("print stack\n"), "MainScreen\n");
}

TEST_F(SettingsPanelTest, HomeFromAClassicGameKeepsItForTheMenu) {
  returningPlayer();
  open("classic", "GamePlay");
  run("drag 0 4 4\nwait 1\n");
  const std::string board = run("print board\n");
  // A '#' is a filled cell. Without one, the final comparison would also pass for a fresh, empty
  // game.
  ASSERT_NE(board.find('#'), std::string::npos);
  run("back\nwait 0.7\n");
  run(std::string("tap ") + kPanel + "btn_rateOrHome\nwait 1\n");
  EXPECT_EQ(persistence::Get(keys::Key_Date), "classic");
  EXPECT_FALSE(persistence::Get(keys::GameData).empty());
  EXPECT_EQ(run("print stack\n"), "MainScreen\n");
  EXPECT_EQ(UISetting::_instance, nullptr);

  run("tap MainScreen/modes/btn_classic\nwait 1\n");
  EXPECT_EQ(run("print stack\n"), "GamePlay\n");
  EXPECT_EQ(run("print board\n"), board);
}

TEST_F(SettingsPanelTest, HomeFromAClassicGameAsksForAnInterstitialFirstFromTheThirdGameOn) {
  // An ad is ready in both rounds, so the first round's zero comes from the number of games
  // played.
  ads->setInterstitialReady(true);
  for (const auto& [playTimes, asked] : {std::pair{2, 0}, std::pair{5, 1}}) {
    SCOPED_TRACE(playTimes);
    returningPlayer();
    persistence::Set(keys::playTimes, playTimes);
    open("classic", "GamePlay");
    run("drag 0 4 4\nwait 1\nback\nwait 0.7\n");
    // Marks where the log stands, so that ad calls made while opening the game are left out of the
    // count.
    const size_t before = ads->calls().size();
    run(std::string("tap ") + kPanel + "btn_rateOrHome\nwait 1\n");
    ASSERT_EQ(run("print stack\n"), "MainScreen\n");
    // One copy supplies both iterators below, so they are sure to belong to the same vector.
    const std::vector<std::string> all = ads->calls();
    const std::vector<std::string> calls(all.begin() + long(before), all.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInterstitial"), asked);
    if (asked) {
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.front(), "showInterstitial") << "before the game is left (the banner goes)";
    }
  }
}

TEST_F(SettingsPanelTest, RestartInBombModeForgetsTheBombGameAndStartsAnew) {
  open("bomb", "GamePlay");
  run("drag 0 4 4\nwait 1\n");
  // Planted by hand so that the later check has something to find gone, whatever the game itself
  // has saved by now.
  for (const char* key : {"GameModeForBomb", "GameDataForBomb", "lastMoveDataForBomb"})
    persistence::Prefs().setString(key, "saved");
  // Kept only to compare addresses: a restart has to reuse this screen object, not build another.
  platform::Object* screen = &GamePlay::instance->object();
  run("back\nwait 0.7\n");
  // Inside a game this button leads to a confirmation panel, and the restart happens only once
  // that is confirmed.
  run(std::string("tap ") + kPanel + "btn_restoreOrLogin\nwait 0.5\n");
  run("tap PlayADVideo/RestartPanel/card/btn_confirm\nwait 1\n");
  for (const char* key : {"GameModeForBomb", "GameDataForBomb", "lastMoveDataForBomb"})
    EXPECT_FALSE(persistence::Prefs().hasKey(key)) << key;
  EXPECT_EQ(persistence::Get(keys::Key_Date), "bomb");
  EXPECT_EQ(persistence::Get(keys::KeyGotoMode), "plus");
  EXPECT_EQ(&GamePlay::instance->object(), screen) << "the same screen plays on";
  EXPECT_EQ(run("print board\n").find('#'), std::string::npos) << "a new, empty board";
  EXPECT_EQ(UISetting::_instance, nullptr);
}

TEST_F(SettingsPanelTest, LeaveGameConfirmationPausesTheGameAndOkDropsItForTheMenu) {
  open("timer", "GamePlay");
  // The dialog is spawned directly, without the settings panel, so the pause checked here is its
  // own doing.
  run("spawn Quit-Confirm-Play\nwait 0.5\n");
  EXPECT_TRUE(GamePlay::instance->isGamePaused);
  const float frozen = barWidth();
  seconds(1);
  EXPECT_FLOAT_EQ(barWidth(), frozen);
  run("tap Quit-Confirm-Play/card/btn_close\nwait 0.5\n");
  EXPECT_FALSE(GamePlay::instance->isGamePaused);
  EXPECT_EQ(run("print stack\n"), "GamePlay\n");

  // Opened a second time because the first round ended with the close button, which returns to the
  // game; only OK leaves it.
  run("spawn Quit-Confirm-Play\nwait 0.6\ntap Quit-Confirm-Play/card/btn_ok\nwait 1\n");
  EXPECT_EQ(run("print stack\n"), "MainScreen\n");
}

}  // namespace
