// Fuzzes the replies of the profile server and of the social-login service as the game
// handles them: the input is the body of every HTTP reply (a server on 127.0.0.1 answers
// every request with it) and the answer of the profile query. One input runs
//   - a login whose profile answer is the input (name, picture address), which asks for the
//     server match, the game record and the picture, all answered with the input;
//   - the server match of a restored login and its game record (the merge of coins and
//     best scores into the local state), and an upload of coins;
//   - the leaderboard of a logged-in player: the list fills from the reply and is scrolled
//     to its end and back, so the rows are recycled and the own row docks and pins.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/automation/script_runner.h"
#include "online/fb_controller.h"
#include "online/rank_panel.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "platform/widgets/scroll_view.h"
#include "support/headless_game.h"
#include "support/reply_server.h"

namespace {

using online::fbController;
using online::RankPanel;

fuzzing::ReplyServer& Server() {
  static fuzzing::ReplyServer* server = new fuzzing::ReplyServer();
  return *server;
}

fuzzing::HeadlessGame& Game() { return fuzzing::HeadlessGame::instance(Server().url()); }

void Run(const std::string& script) {
  std::ostringstream out, err;
  fuzzing::HeadlessGame& game = Game();
  app::ScriptRunner runner(game.runtime(), game.hooks(), nullptr, out, err);
  std::istringstream in(script);
  runner.run(in);
}

RankPanel* OpenLeaderboard() {
  fuzzing::HeadlessGame& game = Game();
  platform::Object* screen = game.runtime().root().findDeep("RankScreen");
  if (!screen) {
    std::string error;
    if (!game.hooks().spawnScreen("MainScreen", error)) return nullptr;
    game.frames(1);
    Run("tap btn_rank\n");
    game.frames(30);
    screen = game.runtime().root().findDeep("RankScreen");
  }
  return screen ? screen->get<RankPanel>() : nullptr;
}

void ResetAccount(fbController& account) {
  account.isLogging = false;
  account.isLoading = false;
  account.isFacebookState = false;
  account.serverID.clear();
  account.facebookID.clear();
  account.userName.clear();
  account.spriteFromRequest.clear();
  account.serverDoneAction = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::HeadlessGame& game = Game();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Server().setBody(text);
  game.runtime().prefs().deleteAll();
  fbController* account = fbController::instance;
  if (!account) std::abort();

  // A login: the profile answer, then the match, the game record and the picture.
  ResetAccount(*account);
  game.social().setLoggedInUser("");
  game.social().setLoginSucceeds("fuzz-player");
  game.social().setGraphAnswer(text);
  account->Login();
  game.frames(6);

  // A restored login's match and game record, and an upload.
  ResetAccount(*account);
  account->isFacebookState = true;
  account->facebookID = "fuzz-player";
  account->matchInfoFromServer("fuzz-player", "Fuzz");
  game.frames(3);
  account->updateUserInfo({{"coin", 120}, {"high_classic", 3000}}, false);
  game.frames(2);

  // The leaderboard of a logged-in player.
  account->isFacebookState = true;
  account->serverID = "42";
  if (RankPanel* panel = OpenLeaderboard()) {
    panel->phraseData(online::rankDataMode::CLASSIC);
    for (int i = 0; i < 12; ++i) game.runtime().step(0.1f);
    if (platform::ScrollView* scroll = panel->theScrollView.get()) {
      for (float step : {-400.0f, -4000.0f, -4000.0f, 8000.0f}) {
        scroll->scrollWheel({0, step});
        game.frames(1);
      }
    }
  }
  ResetAccount(*account);
  return 0;
}
