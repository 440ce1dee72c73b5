/*
 * Links the screens to adverts, overlay panels and a small copy of the promotion catalogue. Awake
 * registers the instance, stores first-launch defaults and connects the screens' hooks to the
 * methods here; Start begins analytics and fetches the catalogue. Panels are found by name among
 * the canvas children, so opening and closing share no pointer except for the more-games panel and
 * those given by the layout. Catalogue text and icons arrive through replies that hold this object
 * weakly, and they fill the maps that the lookup methods read.
 */
#include "economy/play_ad_video.h"

#include "board/block_tray_manager.h"
#include "board/game_play.h"
#include "economy/ads_manager.h"
#include "economy/catalogue_reader.h"
#include "economy/shop_script.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/image_codec.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/services/analytics.h"
#include "platform/services/store_listing.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "results/game_over.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"
#include "shell/main_screen.h"
#include "shell/message_banner.h"
#include "shell/video_passes.h"

namespace economy {

using namespace platform;
using shell::GameController;
namespace keys = persistence::keys;

PlayADVideo* PlayADVideo::_instance = nullptr;

namespace {

// An overlay panel that is not on the window stack, found by its screen name.
Object* Panel(const char* name) {
  // Without a controller or its canvas, the search falls back to the root object.
  Object* canvas = GameController::instance && GameController::instance->UICanvas
                       ? GameController::instance->UICanvas.get()
                       : &Runtime::current().root();
  // Searched from the last child back, so of several panels with one name the last in order is
  // found. Panels already asked to be destroyed are passed over, while inactive ones still count.
  for (size_t i = canvas->childCount(); i-- > 0;) {
    Object* o = canvas->child(i);
    if (o->name() == name && !o->destroyRequested()) return o;
  }
  return nullptr;
}

// Null when there is no controller or the screen could not be made, so callers have to test the
// result.
Object* SpawnOverlay(const char* name) {
  return GameController::instance ? GameController::instance->SpawnUIScreenIfExists(name, false) : nullptr;
}

}  // namespace

// ---- creation and start ------------------------------------------------------------------

void PlayADVideo::load(const Properties& props) {
  MoreGames = props.object("MoreGames");
  RestartPanel = props.object("RestartPanel");
  Setting = props.object("Setting");
  Coolaudios = props.texts("Coolaudios");
  std::vector<Object*> locks = props.objects("LockObj");
  // Surplus references are ignored; missing ones leave an empty marker, which IsLock skips.
  for (size_t i = 0; i < LockObj.size() && i < locks.size(); ++i) LockObj[i] = locks[i];
  LockUIObj = props.object("LockUIObj");
}

void PlayADVideo::Awake() {
  _instance = this;
  applyFirstLaunchDefaults();
  // Added to this object only when no instance exists yet, so there is no second one.
  if (!shell::VideoPasses::instance) object().add<shell::VideoPasses>();
  installHooks();
  bindButtons();
}

void PlayADVideo::Start() {
  startAnalytics();
  if (Object* s = Setting.get()) s->setActive(false);
  fetchCatalogue();
}

void PlayADVideo::OnDestroy() {
  // Comes before the instance check, because several hooks captured this object whether or not it
  // is still the registered one.
  hooks_.clear();
  if (_instance != this) return;
  _instance = nullptr;
}

void PlayADVideo::applyFirstLaunchDefaults() {
  if (persistence::Get(keys::ds) != 0) return;
  // Music starts switched off on a fresh installation (the switch's stored sense is
  // inverted: 1 is off).
  persistence::Set(keys::isMusicEnabled, 1);
  // Written last: a run cut off before this line applies the defaults again at the next start.
  persistence::Set(keys::ds, 1);
}

void PlayADVideo::startAnalytics() {
  AnalyticsClient& analytics = Analytics();
  for (int i = 0; i < 3; ++i) {
    analytics.start(analyticsAppKey, "App Store");
    analytics.start(analyticsAppKey, "xxxxxxxxx");
  }
  analytics.setLogEnabled(false);
  analytics.levelStart("LevelBeginGame");
  analytics.pageBegin("玩家在线时长");
}

// ---- hooks of the screens ----------------------------------------------------------------

namespace {
// This and RemoveBanner look the adapter up at each call, so the hooks can be connected before it
// has started and do nothing until then.
void ShowBanner() {
  if (auto* ads = adsManager::instance) ads->showBanner();
}
void RemoveBanner() {
  if (auto* ads = adsManager::instance) ads->removeBanner();
}
}  // namespace

void PlayADVideo::installHooks() {
  // OnDestroy can release only the connections kept in `hooks_`, so a hook added here has to be
  // pushed there as well.
  auto& menu = shell::MainScreen::hooks;
  hooks_.push_back(menu.showBanner.connect(ShowBanner));
  hooks_.push_back(menu.showRewardVideo.connect(RequestRewardVideo));
  hooks_.push_back(menu.showMessage.connect(ShowErrorTatel));
  hooks_.push_back(menu.openSetting.connect([this] { SpwanSetting(); }));
  hooks_.push_back(menu.showMoreGame.connect([this] { ShowMoreGame(); }));
  hooks_.push_back(ShopScript::showRewardVideo.connect(RequestRewardVideo));
  hooks_.push_back(board::GamePlay::hooks.showRateUs.connect([this] { ShowRateUs(); }));
  hooks_.push_back(board::GamePlay::hooks.showInterstitial.connect([this] { PlayInterstitialADS(); }));
  hooks_.push_back(GameController::hooks.showRateUs.connect([this] { ShowRateUs(); }));
  hooks_.push_back(GameController::hooks.openInGameSettings.connect([this] {
    // Once the game is over its game-over screen is on the way: a panel opened under the
    // reason banner would end up hidden behind that screen (and its home or restart would
    // race it), so the back key and the gear do nothing until then.
    if (board::GamePlay* play = board::GamePlay::instance; play && play->IsGameOvers) return;
    SpwanSetting();
  }));
  hooks_.push_back(GameController::hooks.removeBanner.connect(RemoveBanner));
  hooks_.push_back(results::GameOver::hooks.showBanner.connect(ShowBanner));
}

void PlayADVideo::bindButtons() {
  auto bind = [this](const char* name, std::function<void()> fn) {
    // A name that is missing, or an object without a Button, is skipped silently.
    Object* o = object().findDeep(name);
    if (auto* b = o ? o->get<Button>() : nullptr) b->addListener(std::move(fn));
  };
  bind("btn_confirm", [this] { gamePlayRestart(); });
  bind("btn_cancel", [this] {
    shell::PlayButtonClick();
    if (Object* p = RestartPanel.get()) p->setActive(false);
  });
}

// ---- message banner and videos -------------------------------------------------------------

void PlayADVideo::ShowErrorTatel(const std::string& Tatel) { shell::MessageBanner::Show(Tatel); }

// The reward does not run here: the adapter keeps it until the client reports the video as
// rewarded. Without an adapter it is dropped and the player sees the same message as for a video
// that is not loaded.
void PlayADVideo::RequestRewardVideo(std::function<void()> reward) {
  if (auto* ads = adsManager::instance) {
    ads->showRewardVideo(std::move(reward));
  } else {
    ShowErrorTatel(platform::N_("Video has no load yet!"));
  }
}

void PlayADVideo::PlayInterstitialADS() {
  if (auto* ads = adsManager::instance) ads->showInterstitial();
}

// Passes no action, so watching this video runs no reward.
void PlayADVideo::GameOverPlayVideo() { RequestRewardVideo(nullptr); }

void PlayADVideo::GetVideoAward() { Analytics().event("PlayVideo"); }

// ---- settings panel and restart prompt -------------------------------------------------

void PlayADVideo::SpwanSetting() {
  shell::PlayButtonClick();
  board::GamePlay* play = board::GamePlay::instance;
  // Only timer mode stops the tweens of the gameplay object; in the other modes they run on behind
  // the panel.
  if (play && shell::CurrentGameMode() == shell::GameMode::timer) tween::PauseTweensOf(play->object());
  Object* panel = SpawnOverlay("Settings");
  if (!panel) {
    log::info("settings panel not available");
    return;
  }
  panel->rect().setLocalScale(1.1f);
  FadeGroup& group = panel->getOrAdd<FadeGroup>();
  group.setAlpha(0);
  tween::Fade(group, 1, 0.6f);
  // Read before the tween is given its start value. A panel resting at (0, 0) starts at (0, 300)
  // and moves to its rest position in 0.6 s while it fades in.
  const Vec2 rest = panel->rect().localPosition();
  tween::Move(*panel, rest, 0.6f).setFrom(rest + Vec2{0, 300});
}

void PlayADVideo::HideSetting() {
  shell::PlayButtonClick();
  Object* panel = Panel("Settings");
  if (!panel) return;
  tween::MoveX(*panel, 1000, 0.5f);
  // The delay is 0.1 s longer than the slide, so the panel is out of the way before it is
  // destroyed.
  Object::Destroy(panel, 0.6f);
}

void PlayADVideo::ShowRestart() {
  shell::PlayButtonClick();
  Object* p = RestartPanel.get();
  if (!p) return;
  // Later siblings are drawn on top, so this object moves to the end to bring what it holds in
  // front.
  object().setAsLastSibling();
  p->setActive(true);
  if (Object* card = p->find("card")) {
    // The card grows from 0.3 to full size; OutBack carries it slightly past 1 before it settles.
    card->rect().setLocalScale(0.3f);
    tween::Scale(*card, 1, 0.25f).setEase(Ease::OutBack);
  }
}

void PlayADVideo::gamePlayRestart() {
  if (Object* p = RestartPanel.get()) p->setActive(false);
  // The prompt is hidden in any case, but a restart goes ahead only while the settings panel is
  // open.
  if (!Panel("Settings")) return;
  // If the gate refuses, the whole reset is skipped, yet the settings panel still closes below.
  if (Runtime::current().inputGatePass(0.5f)) {
    PlayInterstitialADS();
    // The flag is 1 only while the reset runs; the last step of the block puts it back to 0.
    persistence::Set(keys::key_PlayInterstitial, 1);
    persistence::Set(keys::KeyOnDown, 0);
    board::GamePlay* play = board::GamePlay::instance;
    if (play) {
      // The hook for the in-game settings does nothing while this is set, so a new game has to
      // clear it.
      play->IsGameOvers = false;
      play->doActionAni();
    }
    if (auto* tray = board::BlockTrayManager::instance) tray->ResetGame();
    clearDataOfCurrentMode();
    persistence::Set(keys::Key_Date, shell::GameModeName(shell::CurrentGameMode()));
    persistence::Set(keys::KeyGotoMode, "plus");
    if (play) play->SetTimer(60);
    ShowBanner();
    persistence::Set(keys::key_PlayInterstitial, 0);
  }
  // HideSetting also plays the button click, which is why this method plays none itself.
  HideSetting();
}

void PlayADVideo::clearDataOfCurrentMode() {
  const std::string suffix = persistence::ModeSuffix(shell::CurrentGameMode());
  // Without a suffix there is no per-mode key to address, so nothing is deleted. Otherwise only
  // the current mode loses its stored data, and the other modes keep theirs.
  if (suffix.empty()) return;
  persistence::Delete(keys::GameModeFor, suffix);
  persistence::Delete(keys::GameDataFor, suffix);
  persistence::Delete(keys::lastMoveDataFor, suffix);
  persistence::Delete(keys::ReplayFor, suffix);
}

// ---- other panels ------------------------------------------------------------------------

void PlayADVideo::ShowMoreGame() {
  shell::PlayButtonClick();
  Object* panel = SpawnOverlay("MoreGamePanel");
  if (!panel) {
    log::info("more-games panel not available");
    return;
  }
  // Replaces the reference from the layout, so that HideMoreGame switches off the panel just
  // opened.
  MoreGames = panel;
}

void PlayADVideo::HideMoreGame() {
  shell::PlayButtonClick();
  if (Object* m = MoreGames.get()) m->setActive(false);
}

void PlayADVideo::ShowRateUs() {
  // HideMoreGame-style switching off leaves a panel in the canvas, so an existing prompt is
  // switched on again and brought to the front instead of being made twice.
  Object* panel = Panel("ResUs");
  if (!panel) {
    panel = SpawnOverlay("ResUs");
    if (!panel) {
      log::info("rating prompt not available");
      return;
    }
    panel->rect().setLocalScale(1.1f);
  } else {
    panel->rect().setLocalScale(1.1f);
    panel->setActive(true);
    panel->setAsLastSibling();
  }
  // HideSetting plays a click even when there is nothing to hide; the check avoids that sound when
  // no settings panel is open.
  if (Panel("Settings")) HideSetting();
}

void PlayADVideo::HideRateUs() {
  shell::PlayButtonClick();
  auto& rate = GameController::hooks.ratePanel;
  // Either callback may be unfilled, so each is tested before it is called, and the prompt is
  // closed only if it exists.
  if (rate.exists && rate.exists() && rate.close) rate.close();
}

void PlayADVideo::OkBtn() {
  if (auto* menu = shell::MainScreen::instance) menu->TheExistingOKBtn();
}

void PlayADVideo::closeParentObj(const Object& clicked) {
  // Hides the direct parent only, so the clicked object must sit immediately under the panel it
  // closes.
  if (Object* parent = clicked.parent()) parent->setActive(false);
}

void PlayADVideo::PlayAudioClip(int type) {
  // The stored sense is inverted here too: 0 means sound is on.
  if (persistence::Get(keys::isSoundEnabled) != 0) return;
  // Types 0 to 2 are accepted, and only as far as the layout gave clips: with two clips, type 2 is
  // ignored.
  if (type < 0 || type > 2 || size_t(type) >= Coolaudios.size()) return;
  Runtime::current().audio().playClip(Coolaudios[size_t(type)]);
}

void PlayADVideo::IsLock() {
  // The order must match the markers in `LockObj`, and that array must not grow beyond this table,
  // because both use the same index. A marker shows for every stored value except 1.
  const keys::IntKey* locks[] = {&keys::IsLockBomb, &keys::IsLockTimer, &keys::IsLockHexa};
  for (size_t i = 0; i < LockObj.size(); ++i)
    if (Object* marker = LockObj[i].get()) marker->setActive(persistence::Get(*locks[i]) != 1);
}

void PlayADVideo::ShowLockUI() {
  if (Object* o = LockUIObj.get()) o->setActive(true);
}

void PlayADVideo::HideLockUI() {
  if (Object* o = LockUIObj.get()) o->setActive(false);
}

// ---- the catalogue copy --------------------------------------------------------------------

namespace {
namespace attr = catalogue_attribute;
uint64_t iconsMade = 0;  // keeps the icon sprites' names unique for the run
}  // namespace

void PlayADVideo::fetchCatalogue() {
  // ReadCatalogue adds to what its targets hold, so the map and its order list are emptied
  // together before a new fetch.
  Dic_XML.clear();
  Dic_XML_List.clear();
  // The second address is asked only when the first gives no text. Text that arrives but cannot be
  // read in full does not lead to a second request.
  requestCatalogueText(XMLUrl, [](PlayADVideo& me, const std::string& text) {
    if (!text.empty()) {
      me.readCatalogue(text);
      return;
    }
    me.requestCatalogueText(me.XMLUrl2, [](PlayADVideo& me, const std::string& text) {
      if (text.empty()) {
        log::info("catalogue copy: no text from either address");
        return;
      }
      me.readCatalogue(text);
    });
  });
}

void PlayADVideo::requestCatalogueText(const std::string& url,
                                       std::function<void(PlayADVideo&, const std::string&)> then) {
  // An empty address continues at once with empty text, so the caller handles it just like a
  // failed request.
  if (url.empty()) {
    then(*this, "");
    return;
  }
  // The reply may come after this object is gone; the weak reference then turns it into nothing.
  Weak<PlayADVideo> self(this);
  net::Http().get(url, [self, then = std::move(then)](const net::HttpResponse& reply) {
    // A failed request and an empty body both become an empty string, so `then` needs just one
    // test.
    if (PlayADVideo* me = self.get()) then(*me, reply.ok() ? reply.body : std::string());
  });
}

void PlayADVideo::readCatalogue(const std::string& text) {
  // Only the games that are not installed are kept here.
  CatalogueReading reading = ReadCatalogue(text, [] { return Store().installedPackages(); }, {},
                                           {&Dic_XML, &Dic_XML_List});
  // An incomplete reading is only logged; entries stored before the stop stay usable.
  if (!reading.complete) log::error("catalogue copy: reading stopped: {}", reading.problem);
  if (reading.entriesLeftOut > 0)
    log::warn("catalogue copy: {} entries left out: the game reads at most {}", reading.entriesLeftOut,
              kMaxCatalogueEntries);
}

std::optional<std::string> PlayADVideo::GetAttribute(int number) {
  // Numbers outside 1 to 3 give no name, so the icon paths cannot be asked for this way.
  switch (number) {
    case 1: return attr::packagename;
    case 2: return attr::title;
    case 3: return attr::info;
    default: return std::nullopt;
  }
}

std::optional<std::string> PlayADVideo::GetDataFormDic(const std::string& packageName,
                                                       const std::string& attribute) const {
  return CatalogueValue(Dic_XML, packageName, attribute);
}

std::optional<std::string> PlayADVideo::GetSprite(const std::string& packageName) const {
  auto it = Dic_Sprite.find(packageName);
  if (it == Dic_Sprite.end()) return std::nullopt;
  return it->second;
}

void PlayADVideo::DownLoadImage(Image* image, const std::string& packageName) {
  // A cached icon needs no request. `image` may be null, in which case the call only fills the
  // cache.
  if (auto cached = GetSprite(packageName)) {
    if (image) image->setSprite(*cached);
    return;
  }
  // Installed games are not in this copy, so they end here as well as entries without an icon
  // path.
  std::optional<std::string> path = GetDataFormDic(packageName, attr::icon_imagePath);
  if (!path) {
    log::error("catalogue copy: {} has no icon", packageName);
    return;
  }
  Weak<PlayADVideo> self(this);
  // The image is held weakly because it may be gone before the reply; the icon is then still
  // cached for the next caller.
  Weak<Image> target(image);
  net::Http().get(mediaBase + *path, [self, target, packageName](const net::HttpResponse& reply) {
    PlayADVideo* me = self.get();
    if (!me) return;
    std::optional<Bitmap> bitmap = reply.ok() ? DecodeImageBytes(reply.bytes()) : std::nullopt;
    // Nothing is cached on failure, so the next call for this package requests the icon again.
    if (!bitmap) {
      log::error("catalogue copy: the icon of {} did not arrive", packageName);
      return;
    }
    // Two calls before the first reply both download. The counter gives them separate names, such
    // as "promotion-copy/a.b#1" and "promotion-copy/a.b#2", so the second bitmap does not take the
    // name of one already on show.
    std::string name = "promotion-copy/" + packageName + "#" + std::to_string(++iconsMade);
    // Registered before any image is told the name, since images refer to sprites by name.
    Runtime::current().sprites().add(name, std::move(*bitmap));
    if (Image* shown = target.get()) shown->setSprite(name);
    me->Dic_Sprite.emplace(packageName, name);  // a copy cached meanwhile stays
  });
}

}  // namespace economy
