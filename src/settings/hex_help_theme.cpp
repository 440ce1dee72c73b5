/*
 * Sets up the help picture once: load() collects the texts, Awake() binds the optional button, and
 * Start() records the visit and applies the colour. The button hands over to the ModeIntro on the
 * same object.
 */
#include "settings/hex_help_theme.h"

#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/button.h"
#include "platform/widgets/text.h"
#include "shell/mode_intro.h"

namespace settings {

namespace keys = persistence::keys;

void HexHelpTheme::load(const platform::Properties& props) {
  // Entries without a Text are dropped here, so the index 0 that Start() skips is the first text
  // found, not necessarily the first layout entry.
  tex.clear();
  for (platform::Object* o : props.objects("tex"))
    if (auto* t = o ? o->get<platform::Text>() : nullptr) tex.emplace_back(t);
  btn = props.object("btn");
}

void HexHelpTheme::Awake() {
  if (platform::Object* b = btn.get())
    if (auto* button = b->get<platform::Button>()) button->addListener([this] { HideBut(); });
}

void HexHelpTheme::Start() {
  if (persistence::Get(keys::Play_HexHelp) == 0) persistence::Set(keys::Play_HexHelp, 1);
  const platform::Color colour =
      persistence::Get(keys::isDarkTheme) == 0 ? platform::Color::White() : platform::Color::Black();
  // Starting at 1 also covers an empty list.
  for (size_t i = 1; i < tex.size(); ++i)
    if (platform::Text* t = tex[i].get()) t->setColor(colour);
}

void HexHelpTheme::HideBut() {
  // The picture is a mode introduction: its play path is the one the button needs.
  if (auto* intro = object().get<shell::ModeIntro>()) {
    intro->play();
  } else {
    platform::log::error("hexagonal help \"{}\" has no introduction to play", object().name());
  }
}

}  // namespace settings
