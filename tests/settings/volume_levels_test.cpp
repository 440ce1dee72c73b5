// The music and sound levels of the settings panel through the whole headless game: a tap
// along a slider sets, stores and applies the level; 0 silences like the switch; the levels
// come back after a restart.

#include <gtest/gtest.h>

#include <string>

#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/audio.h"
#include "platform/widgets/slider.h"
#include "shell/audio_manager.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;

namespace {

constexpr const char* kPanel = "Settings/SettingPanel/";

// A level is stored as a whole percentage from 0 to 100, while the audio side works with a factor
// from 0 to 1. The on/off switches are stored separately from the levels.
class VolumeLevelsTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    persistence::Set(keys::protoAccept, 1);
    persistence::Set(keys::Classic_playedBefore, 1);
  }
  platform::RecordingAudio& audio() { return dynamic_cast<platform::RecordingAudio&>(runtime().audio()); }
  void openPanel() { run("mode setting\nspawn MainScreen\nwait 0.3\ntap MainScreen/bottomBar/btn_setting\nwait 0.7\n"); }
  // A tap `fraction` of the way along the slider's track.
  void tapSlider(const std::string& slider, float fraction) {
    // The fraction becomes decimal text, 0.25 giving "0.250000". The fixed 0.5 keeps the tap
    // centred across the track.
    run("tapat " + std::string(kPanel) + slider + " " + std::to_string(fraction) + " 0.5\n");
  }
  std::string level(const std::string& slider) {
    return run("print text " + std::string(kPanel) + slider + "/txt_level\n");
  }
  // The volume of the click heard after pressing the panel's close button.
  float clickVolume() {
    // Clips and volumes are parallel lists matched by index, so both must be emptied together.
    audio().clips.clear();
    audio().clipVolumes.clear();
    // This closes the panel, so a test that needs it afterwards has to call openPanel() again.
    run(std::string("tap ") + kPanel + "btn_close\nwait 1\n");
    for (size_t i = 0; i < audio().clips.size(); ++i)
      if (audio().clips[i] == "click") return audio().clipVolumes[i];
    // Outside the range of volumes, so silence cannot be mistaken for a click played at volume 0.
    return -1;  // none heard
  }
};

TEST_F(VolumeLevelsTest, TheSoundLevelScalesEveryClipAndZeroSilencesIt) {
  struct Case {
    float fraction;
    // For example, a tap at 0.25 stores 25 and the click plays at 0.25; at 0 no click is heard at
    // all.
    int stored;
    float click;  // -1: not heard
  } cases[] = {{1.0f, 100, 1.0f}, {0.5f, 50, 0.5f}, {0.25f, 25, 0.25f}, {0.0f, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    openPanel();
    tapSlider("slider_sound", c.fraction);
    EXPECT_EQ(persistence::Get(keys::soundVolume), c.stored);
    EXPECT_EQ(level("slider_sound"), std::to_string(c.stored) + "\u00a0%\n");
    EXPECT_EQ(persistence::Get(keys::isSoundEnabled), 0) << "the switch itself stays on";
    EXPECT_NEAR(clickVolume(), c.click, 0.011f);
  }
}

TEST_F(VolumeLevelsTest, TheMusicLevelSetsTheLoopsVolumeAndZeroStopsIt) {
  openPanel();
  run(std::string("tap ") + kPanel + "btn_music\n");  // music starts off on a fresh install
  ASSERT_TRUE(audio().musicPlaying());
  // With the level untouched the loop plays at its full base volume. A level multiplies that base,
  // so 40 gives four tenths of it.
  EXPECT_FLOAT_EQ(audio().musicVolume, shell::AudioManager::kMusicVolume);

  tapSlider("slider_music", 0.4f);
  EXPECT_EQ(persistence::Get(keys::musicVolume), 40);
  EXPECT_TRUE(audio().musicPlaying());
  EXPECT_NEAR(audio().musicVolume, shell::AudioManager::kMusicVolume * 0.4f, 1e-4f);

  // The switch stays on through this, which is why raising the level alone is enough to bring the
  // music back.
  tapSlider("slider_music", 0.0f);
  EXPECT_FALSE(audio().musicPlaying()) << "0 behaves like off";
  tapSlider("slider_music", 0.8f);
  EXPECT_TRUE(audio().musicPlaying()) << "above 0 the music comes back while its switch is on";

  run(std::string("tap ") + kPanel + "btn_music\n");
  EXPECT_FALSE(audio().musicPlaying());
  tapSlider("slider_music", 0.6f);
  EXPECT_FALSE(audio().musicPlaying()) << "a level never overrides the off switch";
}

TEST_F(VolumeLevelsTest, LevelsAreKeptAcrossARestart) {
  openPanel();
  run(std::string("tap ") + kPanel + "btn_music\n");
  tapSlider("slider_music", 0.3f);
  tapSlider("slider_sound", 0.7f);
  launch();
  // Checked before the panel opens, so the volume must come from the stored level and not from the
  // slider being set up.
  EXPECT_TRUE(audio().musicPlaying());
  EXPECT_NEAR(audio().musicVolume, shell::AudioManager::kMusicVolume * 0.3f, 1e-4f);
  openPanel();
  EXPECT_EQ(level("slider_music"), "30\u00a0%\n");
  auto* slider = runtime().root().findDeep("slider_sound")->get<platform::Slider>();
  ASSERT_NE(slider, nullptr);
  // The slider counts in percent, so 0.7 of the track reads 70.
  EXPECT_FLOAT_EQ(slider->value(), 70);
  EXPECT_NEAR(clickVolume(), 0.7f, 1e-4f);
}

TEST_F(VolumeLevelsTest, AStoredLevelOutOfRangeIsReadAsTheNearestLevel) {
  // Written straight to the preferences, then read at the next start: 250 is taken as 100, a
  // factor of 1.0, and -5 as 0.
  persistence::Set(keys::soundVolume, 250);
  persistence::Set(keys::musicVolume, -5);
  launch();
  EXPECT_FLOAT_EQ(shell::AudioManager::instance().soundLevel(), 1.0f);
  EXPECT_FLOAT_EQ(shell::AudioManager::instance().musicLevel(), 0.0f);
  openPanel();
  EXPECT_EQ(level("slider_music"), "0\u00a0%\n");
}

}  // namespace
