#pragma once
// The theme of the rating prompt: its backdrop and back button pictures, the title's
// colour, and the line naming the mode of the game in progress ("(classic mode)"). The
// prompt takes the stored theme each time it shows (the switch sits in the settings panel,
// which the prompt replaces, so the theme cannot change while it shows).

#include <vector>

#include "platform/component.h"
#include "platform/weak.h"
#include "settings/theme_picture.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace settings {

class ResTheme : public platform::Component {
 public:
  const char* typeName() const override { return "ResTheme"; }

  static ResTheme* _instance;

  platform::Weak<platform::Image> BG, Back;
  // BGSpr: [0] light, [1] dark. BackSpr: [0] dark, [1] light.
  std::vector<ThemePicture> BGSpr, BackSpr;
  platform::Weak<platform::Text> TetalTex, ModeTex;

  // Applies the stored theme and names the mode in progress; bound in the prompt's layout.
  void ShowThemeinRateUS();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace settings
