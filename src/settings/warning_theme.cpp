/*
 * Places the panel named by the layout from the screen's height-to-width ratio, worked out anew on
 * each call.
 */
#include "settings/warning_theme.h"

#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"

namespace settings {

void WarningTheme::load(const platform::Properties& props) { UIObj = props.object("UIObj"); }

void WarningTheme::place() {
  platform::Object* panel = UIObj.get();
  if (!panel) return;
  const platform::ScreenMetrics& screen = platform::Runtime::current().screen();
  const float r = float(screen.height()) / float(screen.width());
  // A 1080 by 1920 screen gives 1.78 and so 67; 1080 by 2400 gives 2.22 and so 120.
  float y = r < 2 ? 67.0f : 120.0f;
  if (panel->name() == "Quit-Confirm-Game") y = 100;
  panel->rect().setLocalPosition({0, y});
}

}  // namespace settings
