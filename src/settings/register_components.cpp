/*
 * Maps the strings that layouts use to the C++ classes of the settings panel, the themes and the
 * dialogs. One call fills the shared component registry, and it has to run before a layout that
 * names these types is loaded. ThemeFollower is left out because it is abstract, and ThemeManager
 * because code adds it together with its store.
 */
#include "settings/register_components.h"

#include "platform/component_registry.h"
#include "settings/access_options.h"
#include "settings/drop_down_menu.h"
#include "settings/hex_help_theme.h"
#include "settings/quit_confirm.h"
#include "settings/rate_panel.h"
#include "settings/res_theme.h"
#include "settings/review_dialogue.h"
#include "settings/text_color.h"
#include "settings/theme_board_handler.h"
#include "settings/theme_button.h"
#include "settings/theme_camera_handler.h"
#include "settings/theme_score_fonts.h"
#include "settings/theme_sprite_handler.h"
#include "settings/ui_setting.h"
#include "settings/volume_slider.h"
#include "settings/warning_theme.h"
#include "settings/window_theme.h"

namespace settings {

void RegisterComponents() {
  auto& registry = platform::ComponentRegistry::instance();
  // The string is the key a layout uses; "textcolor" and "ReviewDailogue", for instance, are also
  // what typeName() returns, so a spelling has to change in all places together.
  registry.add<ThemeButton>("ThemeButton");
  registry.add<ThemeCameraHandler>("ThemeCameraHandler");
  registry.add<ThemeSpriteHandler>("ThemeSpriteHandler");
  registry.add<ThemeBoardHandler>("ThemeBoardHandler");
  registry.add<ThemeScoreFonts>("ThemeScoreFonts");
  registry.add<windowTheme>("windowTheme");
  registry.add<HexHelpTheme>("HexHelpTheme");
  registry.add<textcolor>("textcolor");
  registry.add<ResTheme>("ResTheme");
  registry.add<WarningTheme>("WarningTheme");
  registry.add<UISetting>("UISetting");
  registry.add<OptionSwitch>("OptionSwitch");
  registry.add<VolumeSlider>("VolumeSlider");
  registry.add<Settings>("Settings");
  registry.add<QuitconfirmPlay>("QuitconfirmPlay");
  registry.add<QuitconfirmGame>("QuitconfirmGame");
  registry.add<ratePanel>("ratePanel");
  registry.add<rateControl>("rateControl");
  registry.add<ReviewDailogue>("ReviewDailogue");
  registry.add<RateButton>("RateButton");
}

}  // namespace settings
