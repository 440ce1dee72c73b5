/*
 * Dresses the rating prompt from two stored preferences, the theme and the mode name. load()
 * collects the widgets and pictures from the layout; each OnEnable then reads the preferences
 * afresh and applies them, so load() has to come first.
 */
#include "settings/res_theme.h"

#include "persistence/prefs_access.h"
#include "platform/i18n.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

namespace settings {

namespace keys = persistence::keys;

ResTheme* ResTheme::_instance = nullptr;

namespace {
// Null when the layout gives no object under the key or the object lacks a T.
template <class T>
T* ComponentAt(const platform::Properties& props, const char* key) {
  platform::Object* o = props.object(key);
  return o ? o->get<T>() : nullptr;
}
}  // namespace

void ResTheme::load(const platform::Properties& props) {
  BG = ComponentAt<platform::Image>(props, "BG");
  Back = ComponentAt<platform::Image>(props, "Back");
  BGSpr = LoadPictures(props, "BGSpr");
  BackSpr = LoadPictures(props, "BackSpr");
  TetalTex = ComponentAt<platform::Text>(props, "TetalTex");
  ModeTex = ComponentAt<platform::Text>(props, "ModeTex");
}

void ResTheme::Awake() { _instance = this; }

void ResTheme::OnEnable() { ShowThemeinRateUS(); }

void ResTheme::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

// The stored mode names as the prompt shows them ("(classic mode)"), for the catalogue.
[[maybe_unused]] constexpr const char* kModeWords[] = {platform::N_("classic mode"), platform::N_("plus mode"),
                                                       platform::N_("bomb mode"), platform::N_("hexa mode"),
                                                       platform::N_("timer mode")};

void ResTheme::ShowThemeinRateUS() {
  // The key reads inverted: 0 is dark, anything else is light.
  const bool light = persistence::Get(keys::isDarkTheme) != 0;
  // The two lists are ordered oppositely, so the light theme takes BGSpr[0] but BackSpr[1].
  ShowPictureOfTwo(BG.get(), BGSpr, light ? 0 : 1);
  ShowPictureOfTwo(Back.get(), BackSpr, light ? 1 : 0);
  if (platform::Text* t = TetalTex.get()) t->setColor(light ? platform::Color::Black() : platform::Color::White());
  const std::string mode = persistence::Get(keys::Key_Date);
  if (!mode.empty() && mode != "Null")  // nothing stored yet, or no game in progress
    if (platform::Text* t = ModeTex.get()) {
      // A stored "classic" becomes "classic mode", is translated as one phrase and shows as
      // "(classic mode)" when no translation changes it.
      const std::string words = mode + " mode";
      t->setText("(" + platform::Tr(words) + ")");
    }
}

}  // namespace settings
