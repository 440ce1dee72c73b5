/*
 * Ties a Slider to one stored volume. load must come before Awake, which needs the channel to read
 * the right preference. Each move then goes through SetVolume, which stores the percent and has
 * the audio manager updated from the preferences.
 */
#include "settings/volume_slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/text.h"
#include "settings/ui_setting.h"
#include "shell/audio_manager.h"

namespace settings {

namespace keys = persistence::keys;
using shell::AudioManager;

namespace {
const keys::IntKey& KeyOf(VolumeSlider::Channel channel) {
  return channel == VolumeSlider::Channel::music ? keys::musicVolume : keys::soundVolume;
}
}  // namespace

int StoredVolume(VolumeSlider::Channel channel) {
  // A stored level out of range (an edited file) is read as the nearest level.
  return std::clamp(persistence::Get(KeyOf(channel)), 0, 100);
}

void SetVolume(VolumeSlider::Channel channel, int percent) {
  // Clamped on writing as well: -5 is stored as 0 and 130 as 100. The next call reads this value
  // back, so it has to be stored first.
  persistence::Set(KeyOf(channel), std::clamp(percent, 0, 100));
  ApplyStoredAudioSwitches();
}

void VolumeSlider::load(const platform::Properties& props) {
  // A missing `channel` means sound and is no error; only an unknown name is logged.
  const std::string name = props.text("channel", "sound");
  if (name == "music") channel_ = Channel::music;
  else if (name == "sound") channel_ = Channel::sound;
  else platform::log::error("VolumeSlider: unknown channel \"{}\", using sound", name);
  if (platform::Object* o = props.object("valueText")) valueText_ = o->get<platform::Text>();
}

void VolumeSlider::Awake() {
  auto* slider = object().get<platform::Slider>();
  if (!slider) {
    platform::log::error("VolumeSlider on {} has no Slider", object().name());
    return;
  }
  // Range and step come first, so that the stored percent is placed on the 0 to 100 scale.
  slider->setMinValue(0);
  slider->setMaxValue(100);
  slider->setWholeNumbers(true);
  const int stored = StoredVolume(channel_);
  // Set silently and before the listener is added, so opening the panel does not write the
  // preference again.
  slider->setValueWithoutNotify(float(stored));
  showLevel(stored);
  slider->addListener([this](float value) {
    // Rounds instead of cutting off, so 79.9999 counts as 80 and not 79.
    const int percent = int(std::lround(value));
    SetVolume(channel_, percent);
    showLevel(percent);
  });
  if (channel_ == Channel::sound) slider->addPointerUpListener([] { AudioManager::instance().PlayButtonClick(); });
}

void VolumeSlider::showLevel(int percent) {
  if (platform::Text* t = valueText_.get()) t->setText(std::to_string(percent) + "\u00a0%");  // no break between number and sign
}

}  // namespace settings
