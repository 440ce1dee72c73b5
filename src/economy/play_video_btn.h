#pragma once
// A video button: a picture and a button that a layout places where a rewarded video is
// offered for a fresh tray. `ShowtheVideos` plays a video with no reward action;
// `GetVoidereward` is the reward itself (three new tray pieces).

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace economy {

class PlayVideoBtn : public platform::Component {
 public:
  const char* typeName() const override { return "PlayVideoBtn"; }

  static PlayVideoBtn* _instance;

  platform::Weak<platform::Image> PlayVideoImage;
  platform::Weak<platform::Button> PlayVideoButton;

  void ShowtheVideos();
  void GetVoidereward();
  void ShowPlayVideoButton();
  void HidePlayVideoButton();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void setShown(bool shown);
};

}  // namespace economy
