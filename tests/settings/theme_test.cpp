// The dark and light themes in the whole headless game: the stored choice, the camera
// background, tinted widgets, the board's empty cells, tip windows, pinned texts, the
// theme switch's knob, and the change event itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/block_manager.h"
#include "persistence/prefs_access.h"
#include "settings/theme_manager.h"
#include "platform/layout.h"
#include "platform/object.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "settings/theme_button.h"
#include "settings/theme_camera_handler.h"
#include "settings/theme_sprite_handler.h"
#include "support/game_fixture.h"

namespace keys = persistence::keys;
using platform::Color;
using platform::Object;
using settings::ThemeManager;

namespace {

constexpr Color kDarkBackground = Color::FromRgb(0x1B1D2A);
constexpr Color kLightBackground = Color::FromRgb(0xF4F1EA);

class ThemeTest : public testing_support::GameTest {
 protected:
  ThemeManager& manager() {
    EXPECT_NE(ThemeManager::instance(), nullptr);
    return *ThemeManager::instance();
  }
  bool stored() { return persistence::Prefs().hasKey(keys::isDarkTheme.name); }
  // "Screen/path/below": the first object named like the first part, then the rest below it.
  Object* at(const std::string& path) {
    const auto slash = path.find('/');
    Object* top = runtime().root().findDeep(path.substr(0, slash));
    Object* o = top && slash != std::string::npos ? top->find(path.substr(slash + 1)) : top;
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  platform::Graphic* graphic(const std::string& path) {
    Object* o = at(path);
    platform::Graphic* g = o ? o->get<platform::Image>() : nullptr;
    if (o && !g) g = o->get<platform::Text>();
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  Color colour(const std::string& path) {
    auto* g = graphic(path);
    return g ? g->color() : Color{};
  }
  // The light colour that the widget's theme handler holds.
  Color lightOf(const std::string& path) {
    Object* o = at(path);
    auto* handler = o ? o->get<settings::ThemeSpriteHandler>() : nullptr;
    EXPECT_TRUE(handler && handler->ThemeColors.size() == 2) << path;
    return handler && handler->ThemeColors.size() == 2 ? handler->ThemeColors[1] : Color{};
  }
  void tap(const std::string& path) { run("tap " + path + "\nwait 0.8\n"); }
};

// A text, a tinted button, a slot of the board grid, the board well and a tray slot.
const std::vector<std::string> kThemedWidgets = {
    "GamePlay-Content/head/txt-Score",        "GamePlay-Content/head/btn_setting",
    "GamePlay-Content/head/btn_setting/icon", "GamePlay-Content/BoardGrid/slot",
    "GamePlay-Content/BoardGrid",             "GamePlay-Content/NextBlocks-Container/objcontainer1",
};

struct Look {
  Color background;
  std::vector<Color> widgets;
  Color emptyCell, blockColor;
  bool operator==(const Look&) const = default;
};

TEST_F(ThemeTest, SwitchingRecoloursTheGameAtOnceAndTheChoiceSurvivesARestart) {
  open("classic", "GamePlay");
  auto look = [&] {
    Look l{game->background(), {}, colour("GamePlay-Content/Board/Block_0_0"),
           board::BlockManager::instance->blockColor};
    for (const auto& path : kThemedWidgets) l.widgets.push_back(colour(path));
    return l;
  };

  // A fresh folder is dark and stores nothing.
  EXPECT_TRUE(manager().isDark());
  EXPECT_FALSE(stored());
  const Look dark = look();
  EXPECT_EQ(dark.background, kDarkBackground);
  const board::BlockManager& cells = *board::BlockManager::instance;
  EXPECT_EQ(dark.emptyCell, cells.ThemeColors[0]);

  // Light, with no frame in between.
  manager().ToggleThemeStatus(false);
  EXPECT_EQ(persistence::Get(keys::isDarkTheme), 1);
  const Look light = look();
  EXPECT_EQ(light.background, kLightBackground);
  EXPECT_NE(game->letterbox(), dark.background);
  EXPECT_EQ(light.emptyCell, cells.ThemeColors[1]);
  EXPECT_EQ(light.blockColor, cells.ThemeColors[1]);
  for (size_t i = 0; i < kThemedWidgets.size(); ++i) {
    EXPECT_NE(light.widgets[i], dark.widgets[i]) << kThemedWidgets[i];
    EXPECT_EQ(light.widgets[i], lightOf(kThemedWidgets[i])) << kThemedWidgets[i];
  }

  // The program starts again light, and a board opened then is light from its first frame.
  launch();
  EXPECT_FALSE(manager().isDark());
  open("classic", "GamePlay");
  EXPECT_EQ(look(), light);

  // Back to dark: exactly the colours it started with.
  manager().ToggleThemeStatus(true);
  EXPECT_EQ(persistence::Get(keys::isDarkTheme), 0);
  EXPECT_EQ(look(), dark);
}

TEST_F(ThemeTest, AnOpenTipFollowsTheSwitchAndANewTipStartsInTheStoredTheme) {
  persistence::Set(keys::protoAccept, 1);
  persistence::Set(keys::Classic_playedBefore, 1);
  startMenu();
  tap("LockedBomb");
  const std::string panel = "tip_toUnlockBomb/bg", body = "tip_toUnlockBomb/txt_body",
                    close = "tip_toUnlockBomb/btn_close/icon", counter = "tip_toUnlockBomb/txt_countTimes";
  const Color darkPanel = colour(panel), darkBody = colour(body), darkCounter = colour(counter);

  manager().ToggleThemeStatus(false);
  EXPECT_EQ(colour(panel), Color::White());
  EXPECT_NE(colour(body), darkBody);
  EXPECT_EQ(colour(close), colour(body));  // the close mark takes the tip's text colour
  EXPECT_NE(colour(counter), darkCounter);
  const Color lightBody = colour(body);

  // The time tip has not been opened yet: it shows light the first time it opens.
  tap("tip_toUnlockBomb/btn_close");
  tap("LockedTime");
  EXPECT_EQ(colour("tip_toUnlockTime/bg"), Color::White());
  EXPECT_EQ(colour("tip_toUnlockTime/txt_body"), lightBody);

  manager().ToggleThemeStatus(true);
  EXPECT_EQ(colour("tip_toUnlockTime/bg"), darkPanel);
  EXPECT_EQ(colour(panel), darkPanel);  // hidden tips follow too
  EXPECT_EQ(colour(body), darkBody);
}

TEST_F(ThemeTest, PinnedTextsKeepTheThemeTheyStartedIn) {
  // The game-over title is pinned every frame; the hexagonal help colours its texts once.
  manager().ToggleThemeStatus(false);
  open("classic", "GamePlay");
  open("classic", "GameOver");
  open("Begin", "HexHelp");
  EXPECT_EQ(persistence::Get(keys::Play_HexHelp), 1);
  const std::vector<std::string> pinned = {"GameOver/Card/txt_title", "HexHelp/txt_title", "HexHelp/txt_body"};
  for (const auto& path : pinned) EXPECT_EQ(colour(path), Color::Black()) << path;
  EXPECT_EQ(colour("HexHelp/btn_play/label"), Color::White());  // the first text keeps its own colour

  manager().ToggleThemeStatus(true);
  frames(2);
  for (const auto& path : pinned) EXPECT_EQ(colour(path), Color::Black()) << path;
}

// A theme switch and a warning panel placed by its keeper, on a probe screen.
constexpr const char* kProbe = R"({"name": "Probe", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": [
  {"name": "btn_theme", "rect": {"size": [120, 64]},
   "components": [{"type": "Image", "sprite": "ui/track"},
                  {"type": "ThemeButton", "knob": {"ref": "btn_theme/knob"}, "knobOffX": -28, "knobOnX": 28}],
   "children": [{"name": "knob", "rect": {"size": [56, 56]}, "components": [{"type": "Image", "sprite": "ui/knob"}]}]},
  {"name": "Quit-Confirm-Play", "rect": {"size": [500, 300]}},
  {"name": "Quit-Confirm-Game", "rect": {"size": [500, 300]}},
  {"name": "keepers", "components": [{"type": "WarningTheme", "UIObj": {"ref": "Quit-Confirm-Play"}},
                                     {"type": "WarningTheme", "UIObj": {"ref": "Quit-Confirm-Game"}}]}]})";

TEST_F(ThemeTest, TheSwitchKnobShowsTheThemeAndFlippingItStoresTheChoice) {
  runtime().layouts().addText("UIScreens/Probe", kProbe);
  manager().ToggleThemeStatus(false);
  Object* probe = runtime().layouts().instantiate("UIScreens/Probe", &runtime().root());
  ASSERT_NE(probe, nullptr);
  auto* button = probe->find("btn_theme")->get<settings::ThemeButton>();
  ASSERT_NE(button, nullptr);
  Object* knob = button->btnToggleGraphics();
  seconds(0.2f);
  EXPECT_FLOAT_EQ(knob->rect().anchoredPosition().x, -28);  // light: left of the centre

  run("tap btn_theme\nwait 0.5\n");
  EXPECT_TRUE(manager().isDark());
  EXPECT_EQ(persistence::Get(keys::isDarkTheme), 0);
  EXPECT_EQ(game->background(), kDarkBackground);
  probe->setActive(false);
  probe->setActive(true);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(knob->rect().anchoredPosition().x, 28);
}

TEST_F(ThemeTest, WarningPanelsSitAtTheirHeightForTheScreenShape) {
  struct Case {
    int width, height;
    float play, game;  // y of "Quit-Confirm-Play" and of "Quit-Confirm-Game"
  };
  runtime().layouts().addText("UIScreens/Probe", kProbe);
  Object* probe = runtime().layouts().instantiate("UIScreens/Probe", &runtime().root());
  ASSERT_NE(probe, nullptr);
  for (const Case& c : {Case{1080, 1920, 67, 100}, Case{1080, 2340, 120, 100}, Case{1000, 2000, 120, 100}}) {
    runtime().screen().setSize(c.width, c.height);
    frames(1);
    EXPECT_FLOAT_EQ(probe->find("Quit-Confirm-Play")->rect().localPosition().y, c.play) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(probe->find("Quit-Confirm-Game")->rect().localPosition().y, c.game) << c.width << "x" << c.height;
  }
}

TEST(ThemeChangedEventTest, ListenersMayLeaveDuringTheEventAndGoneOwnersAreDropped) {
  settings::ThemeChangedEvent event;
  std::vector<std::string> heard;
  settings::ThemeChangedEvent::ListenerId second = 0;
  settings::ThemeChangedEvent::ListenerId first = event.add([&](bool) {
    heard.push_back("first");
    event.remove(first);   // itself, while it runs
    event.remove(second);  // and one not reached yet
  });
  second = event.add([&](bool) { heard.push_back("second"); });
  auto owner = std::make_unique<platform::Tracked>();
  event.add([&](bool dark) { heard.push_back(dark ? "owned dark" : "owned light"); }, owner.get());

  event.raise(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "owned light"}));
  owner.reset();
  event.raise(true);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(event.listenerCount(), 0u);
}

}  // namespace
