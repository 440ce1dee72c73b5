// The rating prompt through the whole headless game: rating with the slider (the store
// listing for four and five stars, closing), taps that change nothing, the star bands, the
// intro, the exit mode over the main menu with its three promotions after a rating (a real
// catalogue from a server on 127.0.0.1), the random pick of three, the review dialog, and
// the quit confirmation that the window's close button opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/game_play.h"
#include "economy/play_ad_video.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/component_registry.h"
#include "platform/image_codec.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services/analytics.h"
#include "platform/services/fake_store.h"
#include "platform/services/system_browser.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/text.h"
#include "promotion/gif_cache.h"
#include "promotion/new_more_game.h"
#include "promotion/parse_xml.h"
#include "promotion/text_roll.h"
#include "settings/quit_on_close.h"
#include "settings/rate_panel.h"
#include "settings/review_dialogue.h"
#include "shell/game_config.h"
#include "shell/game_controller.h"
#include "support/game_fixture.h"
#include "support/gif_writer.h"
#include "support/loopback_server.h"

namespace keys = persistence::keys;
using platform::Object;
using platform::Vec2;
using settings::ratePanel;
using testing_support::LoopbackServer;

namespace {

// SetUp() writes this package into the game's configuration, so a rating that opens the listing
// must hand exactly this name to the store.
constexpr const char* kOwnPackage = "com.example.blockpuzzle";
constexpr const char* kMarket = "com.android.vending";

// One index ties an entry together: entry 2 has the package com.studio.game2, the title "Game 2"
// and the files icons/2.png, banners/2.png and gifs/2.gif. Tests use this to get from a title on
// the screen to the package behind it. The paths are relative to the media base, under which
// SetUp() serves them.
std::string CatalogueXml(int entries) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<giftList>\n";
  for (int i = 0; i < entries; ++i) {
    const std::string n = std::to_string(i);
    xml += "<gift><packagename>com.studio.game" + n + "</packagename><title>Game " + n +
           "</title><info>Stack the tiles in game " + n + "</info><icon_imagePath>icons/" + n +
           ".png</icon_imagePath><icon_bannerPath>banners/" + n + ".png</icon_bannerPath><icon_gifPath>gifs/" +
           n + ".gif</icon_gifPath></gift>\n";
  }
  return xml + "</giftList>\n";
}

// A real PNG of one colour, as the catalogue's icons and banners are served.
std::string Png(const std::filesystem::path& scratch) {
  platform::Bitmap bitmap(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = bitmap.pixel(x, y);
      p[0] = 58, p[1] = 134, p[2] = 255, p[3] = 255;
    }
  // The encoder writes to a file, so the bytes are read back from there. The stream is opened in
  // binary mode because text mode may change line-end bytes on some platforms and spoil the image.
  EXPECT_TRUE(platform::EncodePng(bitmap, scratch.string()));
  std::ifstream in(scratch, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A two-frame GIF.
std::string Gif() {
  // Each frame covers the whole 4 x 4 picture with 16 pixels of one palette index, 0 in the first
  // and 1 in the second, so the two frames differ in every pixel.
  testing_support::GifPicture picture;
  picture.width = picture.height = 4;
  picture.palette = {{255, 140, 26}, {46, 194, 126}};
  picture.frames = {{0, 0, 4, 4, std::vector<uint8_t>(16, 0)}, {0, 0, 4, 4, std::vector<uint8_t>(16, 1)}};
  std::vector<uint8_t> bytes = testing_support::WriteGif(picture);
  return {bytes.begin(), bytes.end()};
}

// Runs the game against a local catalogue server and a fake store that records which listings are
// opened. The helpers act on the prompt as a player would, through keys, taps and pointer moves,
// and read the result from its objects. Most of them need the prompt to be open.
class RatePanelTest : public testing_support::GameTest {
 protected:
  LoopbackServer server;
  // Shared with the platform through SetStoreOverride(), so a test can read opened() on the same
  // object that the game uses.
  std::shared_ptr<platform::FakeStore> store = std::make_shared<platform::FakeStore>();

  // GameTest::SetUp() is not called here. The components are registered, the store replaced, the
  // server's answers prepared and configure set, and then launch() starts the game with all of
  // that in place.
  void SetUp() override {
    auto& registry = platform::ComponentRegistry::instance();
    registry.add<promotion::newMoreGame>("newMoreGame");
    registry.add<promotion::mTextRoll>("mTextRoll");
    platform::SetStoreOverride(store);
    const std::string xml = CatalogueXml(4);
    server.onGet("/media/V2/GameAndroid.xml", [xml](const LoopbackServer::Received&) {
      return LoopbackServer::Reply{200, xml, "application/xml"};
    });
    // The handlers below capture these bytes by value, because they answer requests after this
    // function has returned and its locals are gone.
    const std::string png = Png(std::filesystem::path(dir.path()) / "served.png"), gif = Gif();
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      // Icons and banners get the same picture, as the tests check that an image arrives and not
      // which one it is.
      for (const std::string& path : {"/media/icons/" + n + ".png", "/media/banners/" + n + ".png"})
        server.onGet(path, [png](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, png, "image/png"}; });
      server.onGet("/media/gifs/" + n + ".gif",
                   [gif](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, gif, "image/gif"}; });
    }
    // The address is asked from the server inside the function, so it is the one in use when the
    // settings are filled in.
    configure = [this](platform::Settings& s) {
      s.promotionMediaBase = server.url() + "/media/";
      s.catalogueUrl = server.url() + "/media/V2/GameAndroid.xml";
    };
    launch();
    wireIfMissing();
    shell::Config().appPackageName = kOwnPackage;
    persistence::Set(keys::protoAccept, 1);
    persistence::Set(keys::Classic_playedBefore, 1);
    frames(5);
  }
  // The game goes first, while the fake store is still installed. The server is a member of the
  // fixture, so it outlives the game as well.
  void TearDown() override {
    game.reset();
    platform::SetStoreOverride(nullptr);
  }
  // The app puts the catalogue and the store link on "Canvas"; this does the same where a
  // build does not yet.
  void wireIfMissing() {
    Object& canvas = runtime().root();
    // Each part is added when it is not there yet, so a canvas that already has the catalogue or
    // the link does not get a second one.
    if (!promotion::ParseXML::Find()) {
      shell::Config().promotionMediaBase = server.url() + "/media/";
      canvas.add<promotion::ParseXML>()->XMLUrl = server.url() + "/media/V2/GameAndroid.xml";
    }
    if (!promotion::newMoreGame::instance) canvas.add<promotion::newMoreGame>();
    // The cache goes into the test's own folder, so downloaded pictures do not carry over from one
    // test to another.
    if (shell::Config().promotionCacheFolder.empty()) shell::Config().promotionCacheFolder = dir.path() + "/data";
  }

  // Null while no prompt exists, which the tests use to see that it has closed.
  Object* prompt() { return runtime().root().find("ResUs"); }
  // Dereferences the static pointer without a check, so it may be called only while the prompt is
  // open.
  ratePanel& panel() { return *ratePanel::_instance; }
  bool active(const std::string& path) { return run("print active " + path + "\n") == "true\n"; }
  // Gives -1 when the object or its FadeGroup is missing. That matches neither 0 nor 1, so a wrong
  // path fails the check instead of passing as hidden.
  float groupAlpha(const std::string& path) {
    Object* o = prompt()->find(path);
    auto* group = o ? o->get<platform::FadeGroup>() : nullptr;
    return group ? group->alpha() : -1;
  }
  // The alpha of the image itself, which tells whether its picture has come in. Which of two
  // pictures is on show is told by groupAlpha().
  float imageAlpha(const std::string& path) {
    Object* o = prompt()->find(path);
    auto* image = o ? o->get<platform::Image>() : nullptr;
    return image ? image->alpha() : -1;
  }
  // Empty entries in ShowStar are skipped, and a star counts as lit when its own object is
  // switched on, whatever the state of its parents.
  int litStars() {
    int n = 0;
    for (auto& star : panel().ShowStar) n += star && star->activeSelf();
    return n;
  }

  // The back key on the main menu; `settle` waits out the intro.
  void openOverMenu(bool settle = true) {
    // The menu is spawned unless it is already alone on the stack, so a test can call this again
    // after the prompt has closed.
    if (run("print stack\n") != "MainScreen\n") run("mode setting\nspawn MainScreen\nwait 0.3\n");
    run("back\n");
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_NE(ratePanel::_instance, nullptr);
    if (settle) seconds(1.5f);
  }

  // Where a finger is over the slider's value `v` (0 at the track's left end).
  Vec2 pixelAt(float v) {
    // The value runs along the width of the handle area, at half its height: 0 is the left edge,
    // 0.5 the middle, and -0.05 a point 5 % of the width to the left of the track. The point goes
    // from local to canvas to screen pixels, because pointer input is given in screen pixels.
    Object* area = prompt()->find("card/Slider/Handle Area");
    auto r = area->rect().localRect();
    Vec2 canvas = area->rect().localToCanvas().apply({r.x + v * r.w, r.y + r.h / 2});
    return runtime().screen().canvasToScreen(canvas);
  }
  // Presses the slider's knob, drags it to `to` and lets go, as a finger does.
  void dragSlider(float to) {
    auto& input = runtime().input();
    // The press starts at the slider's present value, where the knob is. The way is split into six
    // moves of one frame each: from 0 to 0.9 the finger passes 0.15, 0.3, 0.45, 0.6 and 0.75. The
    // release is what submits the rating.
    const float from = panel().slider->value();
    input.pointerDown(pixelAt(from));
    frames(1);
    for (int step = 1; step <= 6; ++step) {
      input.pointerMove(pixelAt(from + (to - from) * float(step) / 6));
      frames(1);
    }
    input.pointerUp(pixelAt(to));
    frames(1);
  }
};

// 0.9 lies in the top band, which starts at 0.814. Opening the listing and closing the prompt are
// checked apart, since the first happens at the release and the second after a delay.
TEST_F(RatePanelTest, FiveStarsOpenTheGamesOwnListingOnceAndClose) {
  openOverMenu();
  dragSlider(0.9f);
  EXPECT_EQ(litStars(), 5);
  EXPECT_EQ(panel().Starnum, 5);
  EXPECT_FALSE(economy::PlayADVideo::_instance->isFirstRate);
  // Exactly one entry: the six moves cross lower bands on the way to 0.9, and none of them may
  // open the listing.
  ASSERT_EQ(store->opened().size(), 1u);
  EXPECT_EQ(store->opened()[0], (platform::FakeStore::Opened{kOwnPackage, kMarket}));

  // dragSlider() runs one frame after the release, so the two checks fall a little after 0.25 s
  // and 0.32 s, on either side of the 0.3 s delay.
  seconds(0.25f);
  EXPECT_NE(prompt(), nullptr) << "closes 0.3 s after the rating, not before";
  seconds(0.07f);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_EQ(ratePanel::_instance, nullptr);
  EXPECT_EQ(store->opened().size(), 1u);
}

TEST_F(RatePanelTest, ThreeStarsCloseWithoutTheListing) {
  openOverMenu();
  dragSlider(0.5f);
  EXPECT_EQ(litStars(), 3);
  // A low rating also uses up the first rating, just as a high one does.
  EXPECT_FALSE(economy::PlayADVideo::_instance->isFirstRate);
  seconds(0.4f);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_TRUE(store->opened().empty());
}

TEST_F(RatePanelTest, ATapThatMovesNothingSubmitsNothing) {
  openOverMenu();
  // The value must start at 0 for this test to mean anything: a press left of the track is held at
  // 0, so the slider does not change and there is nothing to submit.
  ASSERT_EQ(panel().slider->value(), 0);
  // Left of the track's start the value stays at 0, where the intro left it.
  auto& input = runtime().input();
  input.pointerDown(pixelAt(-0.05f));
  frames(1);
  input.pointerUp(pixelAt(-0.05f));
  // A full second is well past the 0.3 s in which a submitted rating closes the prompt, so a wrong
  // submission would show here.
  seconds(1);
  ASSERT_NE(prompt(), nullptr);
  EXPECT_TRUE(active("ResUs/card"));
  EXPECT_TRUE(economy::PlayADVideo::_instance->isFirstRate);
  EXPECT_EQ(litStars(), 0);
}

TEST_F(RatePanelTest, StarsFollowTheBandsOfTheSliderValue) {
  openOverMenu();
  struct Case {
    float value;
    int stars;  // from two stars lit (0.3)
  };
  // The pairs 0.068 and 0.069, 0.265 and 0.266, and 0.813 and 0.814 sit right at the edges of
  // bands. Between some bands lie gaps that leave the stars alone: 0.631 and 0.813 are above 0.5,
  // which gives three stars, and yet show the two that were lit before.
  const Case cases[] = {{0.068f, 0}, {0.069f, 1}, {0.265f, 1}, {0.266f, 2}, {0.45f, 2}, {0.5f, 3},
                        {0.631f, 2}, {0.7f, 4},   {0.813f, 2}, {0.814f, 5}, {1.0f, 5}};
  for (const Case& c : cases) {
    // Going back to 0.3 makes each case start from two lit stars. Otherwise a value in a gap would
    // show the count of the case before it.
    panel().slider->setValue(0.3f);
    frames(1);
    ASSERT_EQ(litStars(), 2);
    panel().slider->setValue(c.value);
    frames(2);
    EXPECT_EQ(litStars(), c.stars) << "value " << c.value;
    EXPECT_EQ(panel().Starnum, c.stars) << "value " << c.value;
  }
  // setValue() moves the slider without a pointer, so even the values for four and five stars open
  // nothing.
  EXPECT_TRUE(store->opened().empty()) << "only a release submits";
}

TEST_F(RatePanelTest, TheSliderIsIgnoredDuringTheIntro) {
  openOverMenu(false);
  // Stops in the middle of the intro, so the drag below meets a slider that must not follow the
  // finger.
  frames(12);  // two stars of the intro are lit
  EXPECT_TRUE(panel().isStartAni);
  dragSlider(0.9f);
  EXPECT_EQ(panel().slider->value(), 0);
  seconds(1.5f);
  EXPECT_FALSE(panel().isStartAni);
  // Neither the stars lit by the intro nor the ignored drag may remain as a rating.
  EXPECT_EQ(panel().Starnum, 0);
  EXPECT_EQ(litStars(), 0);
  EXPECT_TRUE(economy::PlayADVideo::_instance->isFirstRate);
  EXPECT_TRUE(store->opened().empty());
  // Once the intro is over the same drag rates.
  dragSlider(0.9f);
  EXPECT_EQ(store->opened().size(), 1u);
}

TEST_F(RatePanelTest, TheBackKeyOnTheMainMenuOpensTheExitDialog) {
  // SetAnalytics() takes ownership, and the plain pointer stays behind for reading the recorded
  // events.
  auto* analytics = new platform::RecordingAnalytics;
  platform::SetAnalytics(std::unique_ptr<platform::AnalyticsClient>(analytics));
  openOverMenu();
  EXPECT_TRUE(panel().ifExit);
  EXPECT_TRUE(active("ResUs/card/btn_quit"));
  // Before any rating: the stars and one promotion.
  EXPECT_TRUE(active("ResUs/card/Slider/Star"));
  EXPECT_TRUE(active("ResUs/card/PopularizeArea"));
  EXPECT_FALSE(active("ResUs/card/PopularizeArea_second"));
  // Any of the four entries may be the one shown, so the title is checked for its beginning:
  // rfind() from position 0 finds "Game " at the very start or not at all.
  const std::string title = run("print text ResUs/card/PopularizeArea/title\n");
  EXPECT_EQ(title.rfind("Game ", 0), 0u) << title;
  const std::string area = "card/PopularizeArea/";
  EXPECT_EQ(imageAlpha(area + "BoxBG/Image"), 1) << "the icon shows once it is in";
  EXPECT_EQ(imageAlpha(area + "BoxBG/ShowGif"), 1) << "and so does the GIF";

  // Picture and GIF take turns every 3.5 s of real time, also over a paused game.
  const float picture = groupAlpha(area + "BoxBG/Image");
  ASSERT_TRUE(picture == 0 || picture == 1);
  // With the time scale at 0 anything driven by game time stands still, so a change seen below
  // must come from real time.
  runtime().clock().timeScale = 0;
  // Waits until 0.2 s before the next change. With mCountTime at 3.5 and mTime at 1.5 that is 1.8
  // s. The 0.6 s after it end about 0.4 s past the change, and a further 3.5 s bring the first
  // side back.
  seconds(panel().mCountTime - panel().mTime - 0.2f);
  EXPECT_EQ(groupAlpha(area + "BoxBG/Image"), picture);
  seconds(0.6f);
  EXPECT_EQ(groupAlpha(area + "BoxBG/Image"), 1 - picture);
  EXPECT_EQ(groupAlpha(area + "BoxBG/ShowGif"), picture);
  seconds(3.5f);
  EXPECT_EQ(groupAlpha(area + "BoxBG/Image"), picture);
  runtime().clock().timeScale = 1;

  run("tap ResUs/card/btn_quit\n");
  EXPECT_TRUE(runtime().quitRequested());
  // The list must not be empty before back() is used on it, so this check ends the test instead of
  // reading past it.
  ASSERT_FALSE(analytics->events.empty());
  EXPECT_EQ(analytics->events.back().name, "pageEnd");
  EXPECT_EQ(analytics->events.back().label, "玩家在线时长");
}

// ifExit depends on how the prompt was opened. Both other ways are tried here, the settings panel
// and a direct ShowRateUs() over a game, and each prompt is closed differently, by the back key
// and by its own button.
TEST_F(RatePanelTest, FromTheSettingsPanelOrAGameThereIsNoQuitButton) {
  run("mode setting\nspawn MainScreen\nwait 0.3\ntap MainScreen/bottomBar/btn_setting\nwait 0.7\n"
      "tap SettingPanel/btn_rateOrHome\nwait 1.5\n");
  ASSERT_NE(prompt(), nullptr);
  EXPECT_FALSE(panel().ifExit);
  EXPECT_FALSE(active("ResUs/card/btn_quit"));
  run("back\nwait 0.5\n");
  EXPECT_EQ(prompt(), nullptr) << "the back key closes the prompt";

  open("classic", "GamePlay");
  economy::PlayADVideo::_instance->ShowRateUs();
  frames(1);
  ASSERT_NE(prompt(), nullptr);
  EXPECT_FALSE(panel().ifExit);
  EXPECT_FALSE(active("ResUs/card/btn_quit"));
  run("wait 1.5\ntap ResUs/card/header/btn_close\nwait 0.5\n");
  EXPECT_EQ(prompt(), nullptr);
}

TEST_F(RatePanelTest, ThePromptTakesTheThemeEachTimeItOpensAndNamesTheGameInProgress) {
  using platform::Color;
  // The expected colours of the card, the title and the close icon under one theme. All three are
  // compared, as each could miss the change by itself.
  struct Case {
    const char* theme;
    Color card, title, closeIcon;
  };
  // The switch starts dark: the first flip turns the game light, the second dark again.
  const Case cases[] = {
      {"light", Color::White(), Color::Black(), Color::FromRgb(0x4A4F6A)},
      {"dark", Color::FromRgb(0x2E3250), Color::White(), Color::FromRgb(0xC9D1F2)},
  };
  // A classic game left for the menu through the settings panel's home.
  run("mode classic\nspawn GamePlay\nwait 1\ndrag 0 4 4\nwait 1\nback\nwait 0.7\n"
      "tap SettingPanel/btn_rateOrHome\nwait 1\n");
  // The game has been left for the menu, yet the prompt must still name its mode in the loop
  // below.
  ASSERT_EQ(run("print stack\n"), "MainScreen\n");
  // Looks for an Image first and then for a Text, so one helper serves the background, the icon
  // and the title. A missing object gives a default colour.
  auto colour = [&](const char* path) {
    Object* o = prompt()->find(path);
    platform::Graphic* g = o ? o->get<platform::Image>() : nullptr;
    if (o && !g) g = o->get<platform::Text>();
    return g ? g->color() : Color{};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    // One pass flips the theme in the settings panel and opens the prompt from the same panel. The
    // second pass therefore finds out whether the colours are taken anew at each opening or just
    // the first time.
    run("tap MainScreen/bottomBar/btn_setting\nwait 0.7\ntap SettingPanel/theme_row/btn_theme\nwait 0.5\n"
        "tap SettingPanel/btn_rateOrHome\nwait 1.5\n");
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(colour("card/bg"), c.card);
    EXPECT_EQ(colour("card/header/txt_title"), c.title);
    EXPECT_EQ(colour("card/header/btn_close/icon"), c.closeIcon);
    EXPECT_EQ(run("print text ResUs/card/header/txt_mode\n"), "(classic mode)\n");
    run("tap ResUs/card/header/btn_close\nwait 0.5\n");
  }
}

TEST_F(RatePanelTest, OpenedAgainWhileClosingItStaysAndStartsOver) {
  openOverMenu();
  // Four stars are lit on purpose, so that there is something to clear when the prompt starts
  // over.
  panel().slider->setValue(0.7f);
  frames(1);
  ASSERT_EQ(litStars(), 4);
  run("back\n");
  // The card is hidden at once, but the prompt itself waits for its delayed close. Opening it
  // again has to work within that time.
  EXPECT_FALSE(active("ResUs/card"));
  frames(3);
  economy::PlayADVideo::_instance->ShowRateUs();
  frames(1);
  EXPECT_TRUE(panel().isStartAni) << "the intro runs again";
  EXPECT_EQ(panel().slider->interactable(), false);
  // Longer than both the intro and the closing delay, so a close still pending would have removed
  // the prompt by the next line.
  seconds(1.5f);
  ASSERT_NE(prompt(), nullptr) << "the pending close was called off";
  EXPECT_TRUE(active("ResUs/card"));
  EXPECT_EQ(litStars(), 0);
  EXPECT_EQ(panel().slider->value(), 0);
}

TEST_F(RatePanelTest, AfterARatingTheExitDialogShowsThreePromotions) {
  openOverMenu();
  // 0.3 gives two stars, which close the prompt without opening the listing. The store's record is
  // still empty afterwards, so the single entry expected further down can come only from the tap
  // on a promotion.
  dragSlider(0.3f);
  seconds(0.5f);
  ASSERT_EQ(prompt(), nullptr);

  openOverMenu();
  EXPECT_FALSE(active("ResUs/card/Slider"));
  EXPECT_FALSE(active("ResUs/card/Slider/Star"));
  EXPECT_FALSE(active("ResUs/card/txt_tip"));
  // A set drops equal titles, so three titles in it mean that no game is offered twice.
  std::set<std::string> titles;
  for (const char* area : {"PopularizeArea", "PopularizeArea_second", "PopularizeArea_third"}) {
    EXPECT_TRUE(active(std::string("ResUs/card/") + area));
    titles.insert(run(std::string("print text ResUs/card/") + area + "/title\n"));
    EXPECT_EQ(imageAlpha(std::string("card/") + area + "/BoxBG/Image"), 1) << area;
  }
  EXPECT_EQ(titles.size(), 3u) << "three different games";

  // A tap on a promotion opens its listing and the prompt leaves half a second later.
  const std::string shown = run("print text ResUs/card/PopularizeArea_second/title\n");
  run("tap ResUs/card/PopularizeArea_second/InstallBtn\n");
  ASSERT_EQ(store->opened().size(), 1u);
  // The title is rebuilt from the opened package and compared with the one on the screen:
  // com.studio.game2 gives "Game 2" and a line end. This shows that the button opens the game of
  // its own area.
  EXPECT_EQ("Game " + store->opened()[0].appPackage.substr(std::string("com.studio.game").size()) + "\n", shown);
  EXPECT_EQ(store->opened()[0].marketPackage, kMarket);
  // The two waits end at about 0.3 s and 0.6 s after the tap, on either side of the half second.
  seconds(0.3f);
  EXPECT_NE(prompt(), nullptr);
  seconds(0.3f);
  EXPECT_EQ(prompt(), nullptr);
}

// GetRandom() takes the list by reference and reorders it, so each seed starts from a fresh copy
// of the original.
TEST_F(RatePanelTest, ARandomPickOfThreeIsDistinctAndLeftAtTheEndOfTheList) {
  const std::vector<std::string> original = {"a", "b", "c", "d", "e"};
  for (uint64_t seed : {1u, 2u, 3u, 42u, 977u}) {
    // Fixed seeds make each run repeat the same picks, and a failure names its seed.
    runtime().random().seed(seed);
    std::vector<std::string> list = original;
    const std::vector<std::string> picks = ratePanel::GetRandom(3, list);
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(std::set<std::string>(picks.begin(), picks.end()).size(), 3u) << "seed " << seed;
    // Pick k was swapped to position n - 1 - k; the list holds the same names.
    EXPECT_EQ(list[4], picks[0]);
    EXPECT_EQ(list[3], picks[1]);
    EXPECT_EQ(list[2], picks[2]);
    // The swaps may change the order but must not lose or double a name.
    EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), original.begin()));
  }
  // With fewer names than asked for, both are returned. They are compared as sets because their
  // order is left to chance.
  std::vector<std::string> two = {"x", "y"};
  const std::vector<std::string> picks = ratePanel::GetRandom(3, two);
  EXPECT_EQ(std::set<std::string>(picks.begin(), picks.end()), (std::set<std::string>{"x", "y"}));
  std::vector<std::string> none;
  EXPECT_TRUE(ratePanel::GetRandom(3, none).empty());
}

TEST_F(RatePanelTest, ReviewDialogAndRateButtonOpenTheReviewAddressWhenThereIsOne) {
  auto* browser = new platform::RecordingBrowser;
  platform::SetBrowser(std::unique_ptr<platform::SystemBrowser>(browser));
  auto makeButton = [&](const char* name, Object* parent) {
    Object* b = Object::Create(name, parent);
    b->add<platform::Image>()->setRaycastTarget(true);
    return b->add<platform::Button>();
  };
  Object* dialog = Object::Create("ReviewDialog", &runtime().root());
  platform::Button* yes = makeButton("btn_yes", dialog);
  dialog->add<settings::ReviewDailogue>();
  // The dialog has to be on the window stack first, or its absence from windowNames() after the
  // click would prove nothing.
  shell::GameController::instance->PushWindow(dialog);
  Object* rateHolder = Object::Create("RateButtonHolder", &runtime().root());
  platform::Button* rate = makeButton("btn_rate", rateHolder);
  rate->object().add<settings::RateButton>();
  frames(40);  // the input gate is open

  yes->click();
  frames(1);
  // The review counts as given even though there is no address to open.
  EXPECT_EQ(persistence::Get(keys::HasReviewedApp), 1);
  EXPECT_TRUE(browser->opened.empty()) << "this version has no review address";
  auto names = shell::GameController::instance->windowNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "ReviewDialog"), 0);

  seconds(0.6f);
  // The address is set for this one click and cleared right after it, so that it does not stay in
  // the shared configuration.
  shell::Config().reviewAddress = "http://127.0.0.1:1/review";
  rate->click();
  shell::Config().reviewAddress.clear();
  EXPECT_EQ(browser->opened, (std::vector<std::string>{"http://127.0.0.1:1/review"}));
  // Installing another browser gives up the recording one, so the plain pointer must not be used
  // after this.
  platform::SetBrowser(std::make_unique<platform::LoggingBrowser>());
}

TEST_F(RatePanelTest, ClosingTheWindowAsksFirstAndASecondCloseQuits) {
  // Installs the handling of close requests, which the test then sets off through requestClose()
  // in place of a real window button.
  settings::ConfirmQuitOnWindowClose(runtime());
  run("mode setting\nspawn MainScreen\nwait 0.3\n");
  runtime().requestClose();
  frames(1);
  EXPECT_FALSE(runtime().quitRequested());
  EXPECT_EQ(run("print stack\n"), "MainScreen Quit-Confirm-Game\n");

  // "Cancel" closes it, and the next close asks again.
  run("wait 0.6\ntap Quit-Confirm-Game/card/btn_close\nwait 0.6\n");
  EXPECT_EQ(run("print stack\n"), "MainScreen\n");
  // After "Cancel" the count starts again: this request asks anew instead of passing as the second
  // one. The request after it arrives while the question is open and quits at once, without a
  // frame in between.
  runtime().requestClose();
  frames(1);
  EXPECT_FALSE(runtime().quitRequested());
  runtime().requestClose();
  EXPECT_TRUE(runtime().quitRequested());
}

// Asking over a running timer game stops its time bar until the answer; a game the in-game
// menu paused stays paused for the menu.
TEST_F(RatePanelTest, TheQuitQuestionPausesTheGameUntilItIsAnswered) {
  settings::ConfirmQuitOnWindowClose(runtime());
  open("timer", "GamePlay");
  seconds(1);
  runtime().requestClose();
  frames(1);
  ASSERT_EQ(run("print stack\n"), "GamePlay Quit-Confirm-Game\n");
  EXPECT_TRUE(board::GamePlay::instance->isGamePaused);
  run("wait 0.6\ntap Quit-Confirm-Game/card/btn_close\nwait 0.6\n");
  EXPECT_FALSE(board::GamePlay::instance->isGamePaused);

  // The wait lets the input lock run out before the menu button is tapped.
  run("wait 1.1\ntap btn_menu\nwait 0.5\n");
  ASSERT_TRUE(board::GamePlay::instance->isGamePaused) << "the open menu pauses the game";
  runtime().requestClose();
  frames(1);
  run("wait 0.6\ntap Quit-Confirm-Game/card/btn_close\nwait 0.6\n");
  // The question and the menu share one pause flag. Clearing it whenever the question closes would
  // let the time bar run on under the open menu.
  EXPECT_TRUE(board::GamePlay::instance->isGamePaused) << "the menu is still open";
}

}  // namespace
