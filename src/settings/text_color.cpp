/*
 * Reads the theme once in Start, then repaints the label from that saved value on each Update.
 */
#include "settings/text_color.h"

#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "platform/widgets/text.h"

namespace settings {

void textcolor::Awake() { tex = object().get<platform::Text>(); }

void textcolor::Start() {
  Theme = persistence::Get(persistence::keys::isDarkTheme);
  // Colours the label at once instead of waiting for the next frame.
  Update(0);
}

void textcolor::Update(float) {
  if (platform::Text* t = tex.get()) t->setColor(Theme != 0 ? platform::Color::Black() : platform::Color::White());
}

}  // namespace settings
