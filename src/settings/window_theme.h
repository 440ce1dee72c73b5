#pragma once
// A tip window that follows the theme (the locked-mode tips, the mode-unlocked tip, a
// prop's detail tip). From its start until it is destroyed it listens to the change
// event, so a hidden tip is already right when it shows again. Lists of two hold the
// light entry first: [0] light, [1] dark.

#include <string>
#include <vector>

#include "platform/component.h"
#include "settings/theme_manager.h"
#include "platform/math.h"
#include "platform/weak.h"
#include "settings/theme_picture.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace settings {

class windowTheme : public platform::Component {
 public:
  const char* typeName() const override { return "windowTheme"; }

  std::vector<ThemePicture> backPanelofTip;
  platform::Weak<platform::Image> backPanelCurrent;
  platform::Color initColor[2] = {{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}, {1, 1, 1, 1}};
  std::vector<platform::Weak<platform::Text>> TextNormalofTip;
  std::vector<ThemePicture> imgofLocks;
  platform::Weak<platform::Image> currentImgofLock;
  platform::Weak<platform::Image> currentImgofClose;  // optional
  // "tipLockedWindow", "unlockTurn" or "propDetail"; any other name ignores the theme.
  // Read from "type"; a layout's component entry already spends "type" on the component's
  // own name, so layouts write it as "windowType", which is read when "type" holds none.
  std::string type = "tipLockedWindow";

  void changeTheme(bool isDarkTheme);
  // Applies the stored theme again.
  void checkTheme();

  void load(const platform::Properties& props) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void panel(int i);
  void texts(int i);
  void lockPicture(int i);
  void closeTint(int i);

  settings::ThemeChangedEvent::ListenerId listener_ = 0;
};

}  // namespace settings
