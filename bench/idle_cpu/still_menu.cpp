// The game's window on its main menu with the one thing that moves there held still: the
// title breathes (a scale tween looping for ever), so the real menu is drawn at the
// display's rate. This program opens the game as `blockpuzzle` does and, once the menu
// has settled, ends every tween, which leaves a screen on which nothing animates: what the
// idle window costs. Usage: still_menu DATA_DIR (run.sh measures it).

#include <string>

#include "app/game_app.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/sdl/window_app.h"
#include "platform/tween/tween_manager.h"

namespace {

// Holds the menu still once its entrance is over.
struct Stiller : platform::Component {
  void Start() override {
    Invoke("hold still", 2.0f, [] { platform::Runtime::current().tweens().killAll(); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  app::GameApp::Options options;
  if (argc > 1) options.settings.dataDir = argv[1];
  options.screenWidth = 540;
  options.screenHeight = 960;
  app::GameApp game(options);
  platform::SdlWindowApp window(game.runtime(), {.width = 540, .height = 960});
  window.setBackground([&game] { return game.background(); });
  window.setLetterbox([&game] { return game.letterbox(); });
  if (!window.open()) return 1;
  game.start();
  platform::Object::Create("Stiller")->add<Stiller>();
  return window.run();
}
