/*
 * Repaints a tip window when the theme changes. load resolves the widgets and their two-entry
 * lists, Start subscribes and applies the stored theme at once, and changeTheme turns the theme
 * into a list index and calls the painters that the window's type asks for.
 */
#include "settings/window_theme.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "settings/themes.h"

namespace settings {

namespace {
template <class T>
T* ComponentOf(platform::Object* o) {
  return o ? o->get<T>() : nullptr;
}
}  // namespace

void windowTheme::load(const platform::Properties& props) {
  backPanelofTip = LoadPictures(props, "backPanelofTip");
  backPanelCurrent = ComponentOf<platform::Image>(props.object("backPanelCurrent"));
  if (props.has("initColor")) {
    auto colors = props.colors("initColor");
    // Any other count keeps both default colours, so initColor can be indexed with 0 or 1 in every
    // case.
    if (colors.size() == 2) {
      initColor[0] = colors[0];
      initColor[1] = colors[1];
    } else {
      platform::log::error("windowTheme on \"{}\": initColor needs two colours", object().name());
    }
  }
  // Emptied first, so that loading again does not list the labels twice.
  TextNormalofTip.clear();
  for (platform::Object* o : props.objects("TextNormalofTip"))
    if (auto* t = ComponentOf<platform::Text>(o)) TextNormalofTip.emplace_back(t);
  imgofLocks = LoadPictures(props, "imgofLocks");
  currentImgofLock = ComponentOf<platform::Image>(props.object("currentImgofLock"));
  currentImgofClose = ComponentOf<platform::Image>(props.object("currentImgofClose"));
  const std::string named = props.text("type");
  // With "type" as "windowTheme" and "windowType" as "propDetail" the result is "propDetail"; with
  // neither naming a window the default stays.
  type = !named.empty() && named != typeName() ? named : props.text("windowType", type);
}

void windowTheme::Start() {
  // If Start ran again, the earlier listener's id would be overwritten and could no longer be
  // removed. On the first run the id is 0 and this does nothing.
  UnsubscribeFromTheme(listener_);
  listener_ = SubscribeToTheme(*this, [this](bool isDark) { changeTheme(isDark); });
  checkTheme();
}

void windowTheme::OnDestroy() { UnsubscribeFromTheme(listener_); }

void windowTheme::checkTheme() { changeTheme(StoredDark()); }

void windowTheme::changeTheme(bool isDarkTheme) {
  // The reverse of ColorForTheme, where dark is entry 0; the lists here must not be passed to it.
  const int i = isDarkTheme ? 1 : 0;
  if (type == "tipLockedWindow") {
    panel(i);
    texts(i);
    lockPicture(i);
    closeTint(i);
  } else if (type == "unlockTurn") {
    panel(i);
    texts(i);
    closeTint(i);
    lockPicture(i);
  } else if (type == "propDetail") {
    panel(i);
    texts(i);
    closeTint(i);
  }
}

void windowTheme::panel(int i) { ShowPictureOfTwo(backPanelCurrent.get(), backPanelofTip, i); }

void windowTheme::texts(int i) {
  for (auto& t : TextNormalofTip)
    if (platform::Text* text = t.get()) text->setColor(initColor[i]);
}

void windowTheme::lockPicture(int i) { ShowPictureOfTwo(currentImgofLock.get(), imgofLocks, i); }

void windowTheme::closeTint(int i) {
  // The close picture shares the labels' colours: by default dark grey in the light theme and
  // white in the dark one.
  if (platform::Image* close = currentImgofClose.get()) close->setColor(initColor[i]);
}

}  // namespace settings
