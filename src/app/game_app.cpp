#include "app/game_app.h"

#include <random>

#include "app/game_hooks_impl.h"
#include "app/xdg_move.h"
#include "board/game_play.h"
#include "board/game_seeds.h"
#include "board/register_components.h"
#include "board/replay_files.h"
#include "economy/ads_manager.h"
#include "economy/play_ad_video.h"
#include "economy/register_components.h"
#include "online/fb_controller.h"
#include "online/register_components.h"
#include "persistence/game_data_manager.h"
#include "persistence/play_statistics.h"
#include "persistence/pref_keys.h"
#include "persistence/register_components.h"
#include "platform/i18n.h"
#include "platform/image_codec.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/memory_preferences.h"
#include "platform/object.h"
#include "platform/paths.h"
#include "platform/prefs/sqlite_preferences.h"
#include "platform/runtime.h"
#include "platform/sdl/audio_sdl.h"
#include "platform/services/analytics.h"
#include "platform/services/store_listing.h"
#include "platform/widgets/keyboard_focus.h"
#include "promotion/home_app_ad.h"
#include "promotion/new_more_game.h"
#include "promotion/parse_xml.h"
#include "promotion/register_components.h"
#include "results/register_components.h"
#include "settings/access_options.h"
#include "settings/quit_on_close.h"
#include "settings/register_components.h"
#include "settings/theme_camera_handler.h"
#include "settings/themes.h"
#include "settings/ui_setting.h"
#include "shell/art/standard_sprites.h"
#include "shell/game_config.h"
#include "shell/game_controller.h"
#include "shell/register_components.h"
#include "shell/save_notice.h"

namespace app {
namespace {

// --theme and --sound choose as the settings screen does (the same stored switches, so the
// screen shows the choice and it stays); "auto" keeps what the player last picked there.
void ApplyPlayerChoices(const platform::Settings& s, platform::Preferences& prefs) {
  if (s.theme != "auto") prefs.setInt(persistence::keys::isDarkTheme.name, s.theme == "dark" ? 0 : 1);
  if (s.sound != "auto") {
    const int off = s.sound == "off" ? 1 : 0;  // the switches are stored inverted
    prefs.setInt(persistence::keys::isMusicEnabled.name, off);
    prefs.setInt(persistence::keys::isSoundEnabled.name, off);
  }
}

// What the screens read of the run's settings and folders, in one place.
void FillGameConfig(const platform::Settings& s, const platform::RunFolders& folders, const std::string& assetsDir) {
  shell::GameConfig& config = shell::Config();
  config.privacyPolicyUrl = s.privacyPolicyUrl;
  config.termsUrl = s.termsUrl;
  config.documentsFolder = assetsDir + "/protocol";
  config.profileServer = s.profileServer;
  while (!config.profileServer.empty() && config.profileServer.back() == '/') config.profileServer.pop_back();
  config.guestUserId = s.guestUserId;
  config.onlineFolder = folders.cache;
  config.loginKeyFile = folders.data.empty() ? "" : folders.data + "/social-login.key";
  config.appPackageName = s.packageName;
  config.promotionCacheFolder = folders.cache;
  config.promotionMediaBase = s.promotionMediaBase;
  config.developerShortcuts = s.developerShortcuts;
}

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {
  const platform::Settings& s = options_.settings;
  folders_ = platform::FoldersFor(s.dataDir, platform::kAppName);
  MoveToStateAndCacheFolders(folders_);
  KeepLoginKeyInDataFolder(folders_);
  if (platform::EnsureDir(folders_.state)) platform::log::openLogFile(platform::LogFilePath(folders_.state));
  platform::log::info("starting {} ({})", platform::kAppName, options_.headless ? "headless" : "window");

  runtime_ = std::make_unique<platform::Runtime>();
  platform::Runtime& rt = *runtime_;
  uint64_t seed = s.seed ? s.seed : std::random_device{}();
  rt.random().seed(seed);
  // Games draw their seeds from a stream of their own, so nothing else changes their pieces.
  board::SeedGames(seed);
  platform::log::info("random seed {}", seed);
  rt.screen().setSize(options_.screenWidth, options_.screenHeight);
  rt.setNetworkReachable(s.networkReachable);
  rt.setWaitForWorkers(options_.headless);  // replies land in the next simulated frame
  rt.setPrefs(platform::SqlitePreferences::Open(platform::PrefsFilePath(s.dataDir)));
  ApplyPlayerChoices(s, rt.prefs());

  assetsDir_ = platform::FindAssetsDir();
  // Before any layout is read: their texts are translated as they load.
  platform::SelectLanguage(s.language);
  rt.layouts().addFolder(assetsDir_);
  rt.sprites().addSearchFolder(assetsDir_ + "/sprites");
  rt.sprites().setFileLoader([](const std::string& path) { return platform::DecodeImageFile(path); });
  shell::art::RegisterStandardSprites(rt.sprites());

  // Headless runs only record which clips play. The sounds are rendered by the build
  // (tools/make_sounds): installed with the assets, or beside the program in a build folder;
  // each is read on first use.
  if (!options_.headless) {
    std::vector<std::string> soundFolders = {assetsDir_ + "/sounds"};
    if (std::string exeDir = platform::ExecutableDir(); !exeDir.empty()) soundFolders.push_back(exeDir + "/sounds");
    auto audio = std::make_unique<platform::SdlAudio>(std::move(soundFolders));
    audio->setMasterVolume(float(s.volume) / 100);
    rt.setAudio(std::move(audio));
  }

  platform::SetAnalytics(platform::MakeFileAnalytics(folders_.state + "/analytics.jsonl"));

  shell::RegisterComponents();
  board::RegisterComponents();
  persistence::RegisterComponents();
  results::RegisterComponents();
  economy::RegisterComponents();
  online::RegisterComponents();
  promotion::RegisterComponents();
  settings::RegisterComponents();
  hooks_ = std::make_unique<GameHooksImpl>();
  FillGameConfig(s, folders_, assetsDir_);
  // The board counts its games into the stored statistics.
  board::GamePlay::hooks.countMove = persistence::CountMove;
  board::GamePlay::hooks.countPlayTime = persistence::CountPlayTime;
  board::GamePlay::hooks.countGame = persistence::CountGame;
  // Closing the window asks first, as the back key on the menu does.
  settings::ConfirmQuitOnWindowClose(rt);
  board::SetReplayFolder(s.dataDir.empty() ? "" : s.dataDir + "/replays");

  // Tab and Enter reach the buttons of whatever is in front.
  rt.root().add<platform::KeyboardFocus>();

  // The objects that live for the whole run.
  platform::Object* persistent = platform::Object::Create("Persistent");
  settings::AddThemeObjects(*persistent);
  persistent->add<shell::GameController>()->UICanvas = &rt.root();
  persistent->add<persistence::GameDataManager>();
  persistent->add<shell::SaveNotice>();
  persistent->add<economy::adsManager>()->settings = s;
  persistent->add<online::fbController>();
  persistent->add<promotion::newMoreGame>();

  // The catalogue of the publisher's other games sits on the canvas, where the promotion
  // panels look for it; the game's own package counts as installed.
  std::vector<std::string> installed = s.installedPackages;
  installed.push_back(s.packageName);
  platform::SetDesktopInstalledPackages(std::move(installed));
  promotion::ConnectHomePromotion();
  auto* catalogue = rt.root().add<promotion::ParseXML>();
  catalogue->XMLUrl = s.catalogueUrl;
  catalogue->XMLUrl2 = s.fallbackCatalogueUrl;
  if (platform::Object* pacing = rt.layouts().instantiate("Ads/PlayADVideo", &rt.root()))
    if (auto* video = pacing->get<economy::PlayADVideo>()) {
      video->analyticsAppKey = s.analyticsAppKey;
      video->XMLUrl = s.catalogueUrl;
      video->XMLUrl2 = s.fallbackCatalogueUrl;
      video->mediaBase = s.promotionMediaBase;
    }
  // The stored audio and access choices take effect once the video controller has written
  // a fresh installation's defaults (music starts off).
  settings::ApplyStoredAudioSwitches();
  settings::ApplyStoredAccessOptions();
  // The shop panel sits beside the screens for the whole run, hidden until opened.
  if (platform::Object* shop = rt.layouts().instantiate("UIScreens/Shop", &rt.root())) {
    shop->setName("Shop");
    shop->setActive(false);
  }
}

GameApp::~GameApp() {
  // Leaving the game saves it as losing focus does; then the preferences are flushed (written
  // and made durable) and the runtime tears the scene down while it is current.
  runtime_->broadcastFocus(false);
  runtime_->prefs().flush();
  runtime_.reset();
  platform::log::info("stopped");
}

platform::Color GameApp::background() const { return settings::ThemeCameraHandler::CurrentBackground(); }
platform::Color GameApp::letterbox() const { return settings::ThemeCameraHandler::CurrentLetterbox(); }

void GameApp::start() {
  std::string error;
  if (!hooks_->spawnScreen("MainScreen", error)) platform::log::error("first screen: {}", error);
}

}  // namespace app
