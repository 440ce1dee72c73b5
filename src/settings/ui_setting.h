#pragma once
// The settings panel ("Settings"), an overlay off the window stack with two faces. From
// the main menu (mode `setting`) it offers music, sound, the theme, the rating prompt, the
// shop and the login; during a game music, sound, the theme, going home (the game is
// saved) and restarting. The video and pacing controller opens it (`SpwanSetting`) and
// runs the restart; this panel fills the screen stack's and the gameplay's hooks for it.
//
// Both switches are stored inverted: "isMusicEnabled" / "isSoundEnabled" 0 is on.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/weak.h"

namespace platform {
class Image;
class Object;
class Text;
}  // namespace platform

namespace settings {

// Hands the stored switches and levels to the audio manager (start-up and every change).
void ApplyStoredAudioSwitches();

class UISetting : public platform::Component {
 public:
  const char* typeName() const override { return "UISetting"; }

  static UISetting* _instance;

  // Layout references.
  platform::Weak<platform::Image> SettingPanel;
  std::vector<std::string> bg_Panel;             // [menu, game]
  platform::Weak<platform::Image> RateUsImage;
  std::vector<std::string> HomeOrRestoreSprite;  // [1] home (game), [2] rate (menu)
  std::array<platform::Weak<platform::Object>, 2> ResBut;  // rate-or-home, restore-or-login
  platform::Weak<platform::Image> restartOrStoreSprite;
  std::vector<std::string> restartOrStore;       // [menu, game]
  platform::Weak<platform::Text> rateOrHomeCaption, restoreOrLoginCaption;
  platform::Weak<platform::Object> shopButton;   // menu face only
  platform::Weak<platform::Object> statsButton;  // menu face only: the statistics screen
  std::array<platform::Weak<platform::Object>, 2> onOff_sound, onOff_music;  // [on-mark, off-mark]
  platform::Weak<platform::Text> facebookName;
  platform::Weak<platform::Image> facebookImg;
  platform::Weak<platform::Object> facebookPanel;

  int Music = 0;
  int Sound = 0;

  bool inGameFace() const { return inGame_; }

  void MusicControl();
  void SoundControl();
  void RateUsOrHome();
  void OnHomeButtonPressedd();
  void RestoreFunction();
  void openShop();
  void setFBDetails(const std::string& userName, const std::string& sp);
  void HideSetting();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void setUpFace();
  void showSwitches();
  void bindButtons();
  void installHooks();
  bool inGame_ = false;
  bool closing_ = false;
  std::vector<platform::HookConnection> hooks_;  // the earlier screens' slots this fills
};

}  // namespace settings
