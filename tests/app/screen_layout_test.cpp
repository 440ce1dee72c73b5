// Every screen and panel, in both themes and on a standard, a tall and a wide window, looked
// over as a demanding player would: no label wraps unless its box was made for several lines,
// no text leaves its box or gets cut, no touch target is under 88 units on its short side,
// nothing of the game lies under the banner advert while it shows, and every switch looks
// on when it is on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "app/automation/canvas_rect.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/text_fit.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "platform/widgets/toggle_switch.h"
#include "shell/game_mode.h"
#include "shell/main_screen.h"
#include "support/game_fixture.h"

namespace {

using platform::Object;

constexpr float kMinTouch = 88;
constexpr float kBannerTop = 1280 - 96;

// How visible an object is: its own graphic's alpha times every fade group above it.
float Visibility(const Object& o) {
  float alpha = 1;
  for (const Object* p = &o; p; p = p->parent())
    if (auto* group = p->get<platform::FadeGroup>()) alpha *= group->alpha();
  if (auto* g = o.get<platform::Graphic>()) alpha *= g->alpha();
  return alpha;
}

bool CoversTheCanvas(const platform::Rect& r) { return r.w >= 719 && r.h >= 1279; }

class ScreenLayoutTest : public testing_support::GameTest {
 protected:
  // Launches afresh in the theme, with a returning player's state: terms accepted, every
  // mode open, props and coins to show.
  void launchIn(bool dark) {
    namespace keys = persistence::keys;
    persistence::Set(keys::isDarkTheme, dark ? 0 : 1);
    persistence::Set(keys::protoAccept, 1);
    for (const keys::IntKey& seen : {keys::Classic_playedBefore, keys::Timer_playedBefore, keys::Plus_playedbefore,
                                     keys::Bomb_playedbefore, keys::Play_Hexa, keys::Play_HexHelp,
                                     keys::Key_GameOverCount})
      persistence::Set(seen, 1);
    persistence::Set(keys::playTimes, -1);
    persistence::Set(keys::ifShowTimeFirst, -1);
    const int unlock = shell::MainScreen::ScoreToUnlockedTime;
    persistence::Set(keys::bestscore, shell::GameModeName(shell::GameMode::classic), unlock);
    persistence::Set(keys::BestFor, persistence::ModeSuffix(shell::GameMode::classic), std::to_string(unlock));
    // Six-digit balances and counts are what overflowed small pills.
    persistence::Set(keys::MyCoins, 125000);
    persistence::Set(keys::currentCountScissor, 3);
    persistence::Set(keys::currentCountReset, 12);
    launch();
  }

  // What is wrong with what shows now, one line per fault.
  std::vector<std::string> faults(bool bannerShowing) {
    std::vector<std::string> out;
    runtime().root().visit([&](const Object& o) {
      if (!o.activeInHierarchy()) return false;
      const platform::Rect r = app::CanvasRect(o);
      const float seen = Visibility(o);
      if (auto* text = o.get<platform::Text>(); text && !text->text().empty() && seen > 0.01f) {
        const platform::FittedText& fit = text->fitted();
        const platform::Rect box = o.rect().localRect();
        const bool severalLines = text->wrap() && platform::BoxTakesSeveralLines(
                                                      box.h, text->fontSize(), text->bold(),
                                                      platform::CurrentTextMetrics());
        if (fit.lines > 1 && !severalLines) out.push_back(o.path() + ": wraps onto " + std::to_string(fit.lines) + " lines");
        if (fit.width > box.w + 0.5f || fit.lines * fit.fontSize > box.h + 1)
          out.push_back(o.path() + ": \"" + text->text() + "\" leaves its box");
        if (fit.shortened && !fit.text.ends_with("M") && !fit.text.ends_with("B"))
          out.push_back(o.path() + ": \"" + text->text() + "\" is cut to \"" + fit.text + "\"");
      }
      if (auto* button = o.get<platform::Button>(); button && button->canBePressed() && seen > 0.01f) {
        if (std::min(r.w, r.h) < kMinTouch - 0.5f)
          out.push_back(o.path() + ": touch target " + std::to_string(int(r.w)) + " x " + std::to_string(int(r.h)));
      }
      if (bannerShowing && seen > 0.01f && o.get<platform::Graphic>() && !CoversTheCanvas(r) &&
          r.y + r.h > kBannerTop + 0.5f && o.path().find("AdNetwork") == std::string::npos)
        out.push_back(o.path() + ": under the banner (bottom at " + std::to_string(int(r.y + r.h)) + ")");
      return true;
    });
    return out;
  }

  void expectClean(const std::string& what, bool bannerShowing = false) {
    std::string all;
    for (const std::string& f : faults(bannerShowing)) all += "\n  " + f;
    EXPECT_TRUE(all.empty()) << what << ":" << all;
  }
};

struct Scene {
  const char* name;
  const char* script;  // from the menu of a returning player
  bool banner;         // a game runs, so the banner shows
  bool firstHexagonal = false;  // the hexagonal board has never been played
};

const Scene kScenes[] = {
    {"menu", "", false},
    {"menu settings", "tap bottomBar/btn_setting\nwait 1\n", false},
    {"shop, props", "tap bottomBar/btn_shop\nwait 1\n", false},
    {"shop, coins", "tap bottomBar/btn_shop\nwait 1\ntap btn_tabCoins\nwait 1\n", false},
    {"shop, scissors bought", "tap bottomBar/btn_shop\nwait 1\ntap scissor10\nwait 0.8\n", false},
    {"shop, prop tip", "tap bottomBar/btn_shop\nwait 1\ntap ScissorParts/btn_info\nwait 1\n", false},
    {"more games", "tap btn_moreGame\nwait 1\n", false},
    {"statistics", "tap bottomBar/btn_stats\nwait 1.5\n", false},
    {"statistics, daily", "tap bottomBar/btn_stats\nwait 1.5\ntap tab_daily\nwait 1\n", false},
    {"daily game", "tap btn_daily\nwait 1.5\n", true},
    {"leaderboard", "tap btn_rank\nwait 1.5\n", false},
    {"rating prompt", "back\nwait 1\n", false},
    {"classic", "tap btn_classic\nwait 1.5\n", true},
    {"plus", "tap btn_plus\nwait 1.5\n", true},
    {"bomb", "tap BtnTop_bomb\nwait 1.5\n", true},
    {"survival", "tap BtnTop_timer\nwait 1.5\n", true},
    {"hexagonal", "tap btn_hexa\nwait 1.5\n", true},
    {"drop-down menu", "tap btn_classic\nwait 1.5\ntap btn_menu\nwait 1\n", true},
    {"items", "tap btn_classic\nwait 1.5\ntap btn_menu\nwait 1\ntap btn_store\nwait 1\n", true},
    {"leave confirmation", "tap btn_classic\nwait 1.5\ntap btn_menu\nwait 1\ntap btn_home\nwait 1\n", true},
    {"game settings", "tap btn_classic\nwait 1.5\ntap head/btn_setting\nwait 1\n", true},
    {"scissor", "tap btn_classic\nwait 1.5\ntap Btn_Scissor\nwait 1\n", true},
    {"plus intro", "spawn PlusModeIntroScreen\nwait 1\n", false},
    {"bomb intro", "spawn BombModeIntroScreen\nwait 1\n", false},
    {"survival intro", "spawn timerModeIntroScreen\nwait 1\n", false},
    {"hexagonal help", "tap btn_hexa\nwait 1.5\n", true, true},
    {"mode unlocked", "spawn Tip_turnTomode\nwait 1\n", false},
    {"tutorial done", "spawn Classic_HelpIntro_3\nwait 1\n", false},
    {"quit confirmation", "spawn Quit-Confirm-Game\nwait 1\n", false},
};

struct Window {
  const char* name;
  int width, height;
};
// The standard portrait window, a tall phone and a wide desktop window.
const Window kWindows[] = {{"720x1280", 720, 1280}, {"1080x2340", 1080, 2340}, {"1920x1080", 1920, 1080}};

class EveryScene : public ScreenLayoutTest, public ::testing::WithParamInterface<std::tuple<bool, Window>> {};

TEST_P(EveryScene, FitsItsBoxesTouchTargetsAndTheBanner) {
  const auto [dark, window] = GetParam();
  screenWidth = window.width;
  screenHeight = window.height;
  for (const Scene& s : kScenes) {
    SCOPED_TRACE(s.name);
    launchIn(dark);
    if (s.firstHexagonal) persistence::Set(persistence::keys::Play_Hexa, 0);
    startMenu();
    seconds(1.0f);
    run(s.script);
    if (s.banner) {
      ads->showBanner("banner", platform::AdSize::standardBanner, platform::AdPosition::bottomCenter, 0, "defaultBanner");
      ASSERT_TRUE(ads->bannerShowing());
    }
    expectClean(std::string(s.name) + (dark ? " (dark)" : " (light)"), s.banner);
  }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndWindows, EveryScene, ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kWindows)),
                         [](const auto& info) {
                           const Window& w = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param) ? "Dark_" : "Light_") +
                                  std::to_string(w.width) + "x" + std::to_string(w.height);
                         });

// Every switch of the settings panel, on the menu and in a game, in both themes: its track
// shows its on colour when it is on and its off colour when it is off, and all of them share
// one on colour and one off colour, so that on reads as on everywhere (the theme switch is
// on in the dark theme).
TEST_F(ScreenLayoutTest, EverySwitchLooksOnWhenItIsOn) {
  for (bool dark : {true, false}) {
    for (const char* opening : {"tap bottomBar/btn_setting\nwait 1\n",
                                "tap btn_classic\nwait 1.5\ntap head/btn_setting\nwait 1\n"}) {
      SCOPED_TRACE(std::string(dark ? "dark, " : "light, ") + opening);
      launchIn(dark);
      startMenu();
      seconds(1.0f);
      run(opening);
      std::vector<platform::ToggleSwitch*> switches;
      runtime().root().visit([&](const Object& o) {
        if (!o.activeInHierarchy()) return false;
        if (auto* toggle = o.get<platform::ToggleSwitch>()) switches.push_back(toggle);
        return true;
      });
      ASSERT_GE(switches.size(), 3u);
      for (platform::ToggleSwitch* toggle : switches) {
        SCOPED_TRACE(toggle->object().path());
        EXPECT_EQ(toggle->onColor(), switches.front()->onColor());
        EXPECT_EQ(toggle->offColor(), switches.front()->offColor());
        EXPECT_NE(toggle->onColor(), toggle->offColor());
        const platform::Color track = toggle->object().get<platform::Image>()->color();
        EXPECT_EQ(track, toggle->isOn() ? toggle->onColor() : toggle->offColor());
        if (toggle->object().name() == "btn_theme") {
          EXPECT_EQ(toggle->isOn(), dark);
        }
      }
    }
  }
}

// The home promotion's pictures are square: a frame in the tile's own colour lies over them
// and past their edges, so their corners blend into the tile in either theme (no dark corner
// of a GIF or an icon shows).
TEST_F(ScreenLayoutTest, TheHomePromotionsCornersBlendIntoItsTile) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    launchIn(dark);
    startMenu();
    seconds(1.0f);
    Object* tile = runtime().root().findDeep("homeAppAd");
    ASSERT_NE(tile, nullptr);
    Object* corners = tile->find("corners");
    Object* mask = tile->find("mask");
    ASSERT_TRUE(corners && mask);
    EXPECT_EQ(corners->get<platform::Image>()->color(), tile->get<platform::Image>()->color());
    EXPECT_GT(corners->siblingIndex(), mask->siblingIndex()) << "drawn over the pictures";
    const platform::Rect over = app::CanvasRect(*corners), pictures = app::CanvasRect(*mask);
    EXPECT_LT(over.x, pictures.x);
    EXPECT_LT(over.y, pictures.y);
    EXPECT_GT(over.x + over.w, pictures.x + pictures.w);
    EXPECT_GT(over.y + over.h, pictures.y + pictures.h);
  }
}

TEST_F(ScreenLayoutTest, TheGameOverCardAndTheTutorialFitInBothThemes) {
  for (bool dark : {true, false}) {
    launchIn(dark);
    startMenu();
    open("classic", "GamePlay_help");
    seconds(1.5f);
    expectClean(std::string("tutorial") + (dark ? " (dark)" : " (light)"));

    launchIn(dark);
    startMenu();
    open("classic", "GamePlay");
    seconds(1.0f);
    board::GamePlay& play = *board::GamePlay::instance;
    play.Score = 125000;
    play.BestScore = 125000;
    play.StartRoutine(play.LoadGameOver("No Space to fit any block!"));
    seconds(1.0f);
    expectClean(std::string("reason banner") + (dark ? " (dark)" : " (light)"));
    seconds(4.0f);
    expectClean(std::string("game over") + (dark ? " (dark)" : " (light)"));
  }
}

// The prop buttons sit clear of the board with their badges inside them, on both boards:
// a finger aiming at a prop never lands on the board's edge.
TEST_F(ScreenLayoutTest, ThePropButtonsAndTheirBadgesKeepClearOfTheBoard) {
  for (const auto& [mode, screen] : {std::pair{"classic", "GamePlay"}, std::pair{"hexa", "GamePlay_hex"}}) {
    SCOPED_TRACE(screen);
    launchIn(true);
    startMenu();
    open(mode, screen);
    seconds(1.5f);
    Object* content = board::GamePlay::instance->object().find("GamePlay-Content");
    ASSERT_NE(content, nullptr);
    float boardBottom = 0;
    for (const char* part : {"BoardGrid", "Board"})
      content->find(part)->visit([&](const Object& o) {
        if (o.get<platform::Image>() && o.activeInHierarchy())
          boardBottom = std::max(boardBottom, app::CanvasRect(o).y + app::CanvasRect(o).h);
        return true;
      });
    for (const char* prop : {"props/Btn_Scissor", "props/Btn_Reset"}) {
      Object* button = content->find(prop);
      ASSERT_NE(button, nullptr);
      const platform::Rect b = app::CanvasRect(*button);
      EXPECT_GE(b.y, boardBottom + 8) << prop << " sits against the board";
      for (const char* badge : {"txt_count", "img_add"}) {
        const platform::Rect r = app::CanvasRect(*button->find(badge));
        EXPECT_TRUE(r.x >= b.x && r.y >= b.y && r.x + r.w <= b.x + b.w && r.y + r.h <= b.y + b.h)
            << prop << "/" << badge << " leaves its button";
      }
    }
  }
}

}  // namespace
