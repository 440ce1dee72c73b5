#include "support/headless_game.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/log.h"
#include "platform/memory_preferences.h"
#include "platform/object.h"
#include "platform/services/ad_network.h"
#include "platform/services/fake_ad_network.h"
#include "platform/services/social_login.h"
#include "shell/game_controller.h"

namespace fuzzing {

std::string MakeScratchDir(const std::string& tag) {
  namespace fs = std::filesystem;
  static std::vector<std::string> made;
  const char* tmp = std::getenv("TMPDIR");
  fs::path base = tmp && *tmp ? fs::path(tmp) : fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path("/tmp");
  std::string pattern = (base / ("blockpuzzle-fuzz-" + tag + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  // libFuzzer ends a run through exit(): the folders go then.
  if (made.empty())
    std::atexit([] {
      std::error_code ec;
      for (const std::string& dir : made) fs::remove_all(dir, ec);
    });
  made.push_back(pattern);
  return pattern;
}

void QuietEnvironment() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // An input may name any address (a picture URL in a profile answer): every request that
  // is not for this machine goes to a proxy that refuses at once, so nothing leaves it.
  for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
    setenv(proxy, "http://127.0.0.1:1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  setenv("no_proxy", "127.0.0.1", 1);
  if (!std::getenv("BLOCKPUZZLE_FUZZ_LOG")) platform::log::setConsoleEnabled(false);
}

HeadlessGame& HeadlessGame::instance(const std::string& profileServer) {
  // Never destroyed: libFuzzer leaves through exit(), and tearing the game down there
  // would only slow every run's end.
  static HeadlessGame* game = new HeadlessGame(profileServer);
  return *game;
}

HeadlessGame::HeadlessGame(const std::string& profileServer) : dataDir_(MakeScratchDir("game")) {
  QuietEnvironment();
  auto ads = std::make_shared<platform::FakeAdNetwork>();
  ads->setReadyAfterLoad(false);
  platform::SetAdNetworkClientOverride(ads);
  social_ = std::make_shared<platform::FakeSocialLogin>();
  platform::SetSocialLoginClientOverride(social_);

  app::GameApp::Options options;
  options.headless = true;
  options.settings.dataDir = dataDir_;
  options.settings.seed = 7;
  options.settings.profileServer = profileServer;
  options.settings.promotionMediaBase = profileServer + "/promotion/";
  options.settings.catalogueUrl = profileServer + "/promotion/V2/GameAndroid.xml";
  options.settings.privacyPolicyUrl = profileServer + "/protocol/privacy.txt";
  options.settings.termsUrl = profileServer + "/protocol/tos.txt";
  app_ = std::make_unique<app::GameApp>(options);
  // The log file would cost a write per line; the console (when on) is enough to debug.
  platform::log::closeLogFile();
  runtime().setPrefs(std::make_unique<platform::MemoryPreferences>());
  frames(1);
  for (size_t i = 0; i < runtime().root().childCount(); ++i) baseline_.push_back(runtime().root().child(i));
}

void HeadlessGame::frames(int n) {
  for (int i = 0; i < n; ++i) runtime().step(1.0f / 60);
}

bool HeadlessGame::open(const std::string& mode, const std::string& screen) {
  std::string error;
  if (!hooks().setMode(mode, error) || !hooks().spawnScreen(screen, error)) return false;
  frames(1);
  return true;
}

void HeadlessGame::closeAllWindows() {
  if (auto* stack = shell::GameController::instance) {
    while (stack->PopWindow()) {
    }
  }
  platform::Object& canvas = runtime().root();
  for (size_t i = 0; i < canvas.childCount(); ++i) {
    platform::Object* child = canvas.child(i);
    if (std::find(baseline_.begin(), baseline_.end(), child) == baseline_.end()) platform::Object::Destroy(child);
  }
  frames(1);
}

}  // namespace fuzzing
