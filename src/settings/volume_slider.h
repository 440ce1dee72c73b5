#pragma once
// A level slider of the settings panel ("slider_music", "slider_sound"): 0 to 100 %, stored
// as it moves and handed to the audio manager at once; its label shows the level ("80 %").
// The sound slider plays the click at the new level when the player lets go, so the level
// can be heard. The on/off switches beside them stay as they are; 0 silences like off.
//
// Layout values: `channel` ("music" or "sound"), `valueText` (the label). It sits beside a
// Slider on the same object.

#include "platform/component.h"
#include "platform/weak.h"

namespace platform {
class Slider;
class Text;
}  // namespace platform

namespace settings {

class VolumeSlider : public platform::Component {
 public:
  enum class Channel { music, sound };
  const char* typeName() const override { return "VolumeSlider"; }

  Channel channel() const { return channel_; }

  void load(const platform::Properties& props) override;
  void Awake() override;

 private:
  void showLevel(int percent);

  Channel channel_ = Channel::sound;
  platform::Weak<platform::Text> valueText_;
};

// The stored levels in percent.
int StoredVolume(VolumeSlider::Channel channel);
void SetVolume(VolumeSlider::Channel channel, int percent);

}  // namespace settings
