#include "board/contorl_undo.h"

#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "shell/game_mode.h"

namespace board {

void ContorlUndo::load(const platform::Properties& props) { ThisImgobj = props.object("ThisImgobj"); }

void ContorlUndo::Start() {
  thisBut = object().get<platform::Button>();
  ThisImg = object().getInChildren<platform::Image>(true);
  // While the control is inactive it ignores the markers; OnEnable catches up.
  auto follow = [this] {
    if (isActiveAndEnabled()) Refresh();
  };
  for (const auto* key : {&persistence::keys::OncePLAY, &persistence::keys::Key_Plaus})
    watches_.push_back(persistence::Prefs().watch(key->name, follow));
  started_ = true;
  Refresh();
}

void ContorlUndo::OnEnable() {
  // The mode or a marker may have changed while it was away.
  if (started_) Refresh();
}

void ContorlUndo::OnDestroy() { watches_.clear(); }

void ContorlUndo::Refresh() {
  a = persistence::Get(persistence::keys::OncePLAY);
  b = persistence::Get(persistence::keys::Key_Plaus);
  bool hidden = (a == 1 && b == 1) || shell::CurrentGameMode() == shell::GameMode::timer;
  if (platform::Object* o = ThisImgobj.get()) o->setActive(!hidden);
  if (auto* button = thisBut.get()) button->setEnabled(!hidden);
  if (auto* img = ThisImg.get()) img->setEnabled(!hidden);
  // The arrow on the button goes with it: a hidden undo shows nothing a player could tap.
  for (platform::Image* picture : object().getAllInChildren<platform::Image>(true)) picture->setEnabled(!hidden);
}

}  // namespace board
