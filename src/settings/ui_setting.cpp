/*
 * Runs the settings panel from its creation to its fade-out. Awake claims the single instance and
 * connects hooks and buttons; Start picks the menu or game face from the current mode and then
 * draws the switches. The button handlers either write a preference and have the audio manager
 * updated from it, or pass the request to another controller. Once closing_ is set the panel no
 * longer counts as open, although its object lives on until the fade is over.
 */
#include "settings/ui_setting.h"

#include "board/game_play.h"
#include "economy/ads_manager.h"
#include "economy/play_ad_video.h"
#include "online/fb_controller.h"
#include "persistence/game_data_manager.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/i18n.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "settings/volume_slider.h"
#include "shell/audio_manager.h"
#include "shell/game_controller.h"
#include "shell/game_mode.h"
#include "shell/main_screen.h"

namespace settings {

using namespace platform;
using shell::AudioManager;
using shell::GameController;
using shell::GameMode;
namespace keys = persistence::keys;

UISetting* UISetting::_instance = nullptr;

void ApplyStoredAudioSwitches() {
  auto& audio = AudioManager::instance();
  audio.setSoundEnabled(persistence::Get(keys::isSoundEnabled) == 0);
  // Percent becomes a fraction, so 80 is passed as 0.8; StoredVolume has already limited it to 0
  // to 100.
  audio.setSoundLevel(float(StoredVolume(VolumeSlider::Channel::sound)) / 100);
  audio.setMusicLevel(float(StoredVolume(VolumeSlider::Channel::music)) / 100);
  audio.setMusicEnabled(persistence::Get(keys::isMusicEnabled) == 0);
}

namespace {

// This helper and the ones below do nothing for a reference that is unset or whose object is gone,
// so a layout can leave out parts of the panel.
void SetActive(const Weak<Object>& o, bool on) {
  if (Object* p = o.get()) p->setActive(on);
}

void SetInteractable(const Weak<Object>& o, bool on) {
  if (auto* b = o ? o->get<Button>() : nullptr) b->setInteractable(on);
}

void ShowPicture(const Weak<Image>& image, const std::vector<std::string>& pictures, size_t i) {
  // An index past the end keeps the sprite the layout gave the image: a list of two has no entry
  // 2, for example.
  if (Image* img = image.get(); img && i < pictures.size()) img->setSprite(pictures[i]);
}

void SetCaption(const Weak<Text>& t, const char* words) {
  if (Text* text = t.get()) text->setText(Tr(words));
}

bool TimerGameRunning() {
  return board::GamePlay::instance && shell::CurrentGameMode() == GameMode::timer;
}

}  // namespace

void UISetting::load(const Properties& props) {
  if (Object* o = props.object("SettingPanel")) SettingPanel = o->get<Image>();
  if (Object* o = props.object("RateUsImage")) RateUsImage = o->get<Image>();
  if (Object* o = props.object("restartOrStoreSprite")) restartOrStoreSprite = o->get<Image>();
  if (Object* o = props.object("rateOrHomeCaption")) rateOrHomeCaption = o->get<Text>();
  if (Object* o = props.object("restoreOrLoginCaption")) restoreOrLoginCaption = o->get<Text>();
  if (Object* o = props.object("facebookName")) facebookName = o->get<Text>();
  if (Object* o = props.object("facebookImg")) facebookImg = o->get<Image>();
  facebookPanel = props.object("facebookPanel");
  shopButton = props.object("shopButton");
  statsButton = props.object("statsButton");
  bg_Panel = props.texts("bg_Panel");
  HomeOrRestoreSprite = props.texts("HomeOrRestoreSprite");
  restartOrStore = props.texts("restartOrStore");
  auto pair = [&](const char* key, std::array<Weak<Object>, 2>& out) {
    std::vector<Object*> list = props.objects(key);
    // Takes two entries at most; with a single one in the layout the second slot stays unset.
    for (size_t i = 0; i < out.size() && i < list.size(); ++i) out[i] = list[i];
  };
  pair("ResBut", ResBut);
  pair("onOff_sound", onOff_sound);
  pair("onOff_music", onOff_music);
}

void UISetting::Awake() {
  // A newer panel replaces an older one.
  if (_instance && _instance != this) Object::Destroy(&_instance->object());
  // The pointer ends up right whenever the old panel's OnDestroy runs: if earlier, this line sets
  // it anew; if later, the old panel sees that it is no longer the holder and leaves it alone.
  _instance = this;
  installHooks();
  bindButtons();
}

void UISetting::Start() {
  setUpFace();
  showSwitches();
}

void UISetting::OnDestroy() {
  hooks_.clear();
  // A replaced panel must not clear the pointer that its successor holds.
  if (_instance == this) _instance = nullptr;
}

void UISetting::installHooks() {
  // The three callbacks tell whether a panel exists, tell whether it is visible and not yet
  // leaving, and close it. They go through _instance instead of capturing this, so they reach
  // whichever panel is current and do nothing when there is none.
  GameController::hooks.settingsPanel.connect(
      hooks_, [] { return _instance != nullptr; },
      [] { return _instance && _instance->object().activeInHierarchy() && !_instance->closing_; },
      [] {
        if (_instance) _instance->HideSetting();
      });
  // The time bar runs again as soon as the panel starts to leave.
  hooks_.push_back(board::GamePlay::hooks.settingsPanelExists.connect([] { return _instance && !_instance->closing_; }));
  // A login that succeeds while the panel is open closes it; the name badge follows the account.
  hooks_.push_back(online::fbController::settingPanel.hideIfOpen.connect([] {
    if (_instance && !_instance->closing_) _instance->HideSetting();
  }));
  hooks_.push_back(online::fbController::settingPanel.showDetails.connect(
      [](const std::string& name, const std::string& sprite) {
        if (_instance) _instance->setFBDetails(name, sprite);
      }));
}

void UISetting::bindButtons() {
  auto bind = [this](const char* name, std::function<void()> fn) {
    // Buttons are found by name anywhere below the panel; a name the layout lacks is passed over
    // without an error.
    Object* o = object().findDeep(name);
    if (auto* b = o ? o->get<Button>() : nullptr) b->addListener(std::move(fn));
  };
  bind("btn_music", [this] { MusicControl(); });
  bind("btn_sound", [this] { SoundControl(); });
  // This button and the next serve both faces; their handlers look at inGame_ when pressed, so one
  // binding is enough.
  bind("btn_rateOrHome", [this] { RateUsOrHome(); });
  bind("btn_restoreOrLogin", [this] { RestoreFunction(); });
  bind("btn_shop", [this] { openShop(); });
  bind("btn_stats", [this] {
    // The panel goes and the statistics screen comes over the menu.
    HideSetting();
    if (auto* menu = shell::MainScreen::instance) menu->showStatistics();
  });
  bind("btn_close", [this] { HideSetting(); });
}

// Must run only once per panel: the game face shrinks the card relative to its present size, and a
// second run would shrink it again.
void UISetting::setUpFace() {
  const GameMode mode = shell::CurrentGameMode();
  // Every mode but `setting` counts as a game, the tutorial included.
  inGame_ = mode != GameMode::setting;
  if (!inGame_) {
    ShowPicture(RateUsImage, HomeOrRestoreSprite, 2);
    SetCaption(rateOrHomeCaption, "Rate us");
    SetCaption(restoreOrLoginCaption, "Log in");
    for (auto& b : ResBut) SetInteractable(b, true);
    ShowPicture(SettingPanel, bg_Panel, 0);
    ShowPicture(restartOrStoreSprite, restartOrStore, 0);
    SetActive(shopButton, true);
    SetActive(statsButton, true);
    // Hidden before the account check, because setFBDetails turns it on again for a player who is
    // already logged in. A missing name or picture arrives there as an empty string.
    SetActive(facebookPanel, false);
    if (auto* account = online::fbController::instance; account && account->isFacebookState)
      setFBDetails(account->GetUserName().value_or(""),
                   account->getSpriteFromLocal(account->GetFaceBookID().value_or("")).value_or(""));
    return;
  }
  // The tutorial cannot be restarted from here, but home always leads back to the menu.
  SetInteractable(ResBut[0], true);
  SetInteractable(ResBut[1], mode != GameMode::Begin);
  ShowPicture(RateUsImage, HomeOrRestoreSprite, 1);
  SetCaption(rateOrHomeCaption, "Home");
  SetCaption(restoreOrLoginCaption, "Restart");
  ShowPicture(SettingPanel, bg_Panel, 1);
  ShowPicture(restartOrStoreSprite, restartOrStore, 1);
  SetActive(shopButton, false);
  SetActive(statsButton, false);
  SetActive(facebookPanel, false);
  // Without the shop row the card ends one row higher.
  if (Object* shop = shopButton.get(); shop && shop->parent())
    for (const char* part : {"bg", "shadow"})
      if (Object* o = shop->parent()->find(part)) {
        // The height drops by 110 and the position rises by half of that, 55; with a centred pivot
        // the top edge stays where it was and only the bottom edge moves up.
        const float row = 110;
        o->rect().setSizeDelta(o->rect().sizeDelta() - Vec2{0, row});
        o->rect().setLocalPosition(o->rect().localPosition() + Vec2{0, row / 2});
      }
}

// Besides drawing the stored state, this sets the marks that MusicControl and SoundControl later
// read to learn whether a switch is on.
void UISetting::showSwitches() {
  Music = persistence::Get(keys::isMusicEnabled);
  Sound = persistence::Get(keys::isSoundEnabled);
  SetActive(onOff_music[0], Music == 0);
  SetActive(onOff_music[1], Music != 0);
  SetActive(onOff_sound[0], Sound == 0);
  SetActive(onOff_sound[1], Sound != 0);
}

void UISetting::setFBDetails(const std::string& userName, const std::string& sp) {
  // During a game the second button restarts, so a login that reports its details then must not
  // hide it.
  if (inGame_) return;
  if (Text* t = facebookName.get()) t->setText(userName);
  // Without a picture the placeholder stays, tint and person included, while the name is still
  // shown.
  if (Image* img = facebookImg.get(); img && !sp.empty()) {
    // The picture shows as it is, without the placeholder's tint or its person.
    img->setSprite(sp);
    img->setColor(platform::Color::White());
    if (Object* person = img->object().find("icon")) person->setActive(false);
  }
  // The badge takes the place of the login button.
  SetActive(ResBut[1], false);
  SetActive(facebookPanel, true);
}

void UISetting::MusicControl() {
  // The visible on-mark is the current state. If it shows, music was on: 1 is stored, the on-mark
  // goes and the off-mark comes. The next press finds it hidden and stores 0.
  const bool wasOn = onOff_music[0] && onOff_music[0]->activeSelf();
  Music = wasOn ? 1 : 0;
  // Has to be stored before ApplyStoredAudioSwitches runs, since that reads the preferences and
  // not the Music field.
  persistence::Set(keys::isMusicEnabled, Music);
  SetActive(onOff_music[0], !wasOn);
  SetActive(onOff_music[1], wasOn);
  shell::PlayButtonClick();
  ApplyStoredAudioSwitches();
}

void UISetting::SoundControl() {
  const bool wasOn = onOff_sound[0] && onOff_sound[0]->activeSelf();
  Sound = wasOn ? 1 : 0;
  // Stored first for the same reason as in MusicControl.
  persistence::Set(keys::isSoundEnabled, Sound);
  SetActive(onOff_sound[0], !wasOn);
  SetActive(onOff_sound[1], wasOn);
  ApplyStoredAudioSwitches();
  shell::PlayButtonClick();  // heard only when sound has just been switched on
}

void UISetting::RateUsOrHome() {
  if (!inGame_) {
    if (auto* video = economy::PlayADVideo::_instance) video->ShowRateUs();
    return;
  }
  log::info("返回主菜单");
  OnHomeButtonPressedd();
  HideSetting();
}

void UISetting::OnHomeButtonPressedd() {
  log::info("返回主菜单");
  // With playTimes at 2 no interstitial is requested; from 3 on it is.
  if (persistence::Get(keys::playTimes) >= 3)
    if (auto* video = economy::PlayADVideo::_instance) video->PlayInterstitialADS();
  persistence::Set(keys::key_PlayInterstitial, 1);
  // Saved while the game still exists; the steps below take it apart.
  if (auto* data = persistence::GameDataManager::instance) data->SaveDates();
  if (!Runtime::current().inputGatePass(0.5f)) return;
  board::GamePlay* play = board::GamePlay::instance;
  // The score step runs on the game itself, which stops it when the game goes away.
  if (play) play->StartRoutine(play->UpdateScore(0));
  // The tutorial keeps nothing, so the game the menu would resume stays the one it was.
  const bool tutorial = shell::CurrentGameMode() == GameMode::Begin;
  // The mode's name is recorded only along with saved game data; after a tutorial or with an empty
  // save the earlier entry stays.
  if (!tutorial && !persistence::Get(keys::GameData).empty())
    persistence::Set(keys::Key_Date, shell::GameModeName(shell::CurrentGameMode()));
  if (auto* ads = economy::adsManager::instance) ads->removeBanner();
  // The game object is removed here only under this name; the window on the stack is taken off
  // separately below.
  if (play && play->object().name() == "GamePlay") Object::Destroy(&play->object(), 0.01f);
  if (GameController* stack = GameController::instance) {
    // The panel is not on the stack, so the game is on top: its back step would open the
    // leave-game confirmation, so the game's window is taken off directly.
    stack->IsEscape = false;
    // On an empty stack there is nothing to take off and the menu is simply spawned. The window is
    // popped before it is destroyed, so the stack does not keep a pointer to a destroyed object.
    if (Object* top = stack->PeekWindow()) {
      stack->PopWindow();
      Object::Destroy(top);
    }
    stack->SpawnUIScreen("MainScreen", true);
  }
  if (tutorial)
    if (auto* data = persistence::GameDataManager::instance) data->isHelpRunning = 0;
  persistence::Set(keys::key_PlayInterstitial, 0);
}

void UISetting::RestoreFunction() {
  // The same button restarts during a game and logs in from the menu.
  if (inGame_) {
    if (auto* video = economy::PlayADVideo::_instance) video->ShowRestart();
    return;
  }
  shell::PlayButtonClick();
  // The outcome is not looked at here: a successful login comes back through the slots filled in
  // installHooks, which close the panel and fill in the badge.
  if (auto* account = online::fbController::instance) account->Login();
  else log::info("login is not available");
}

void UISetting::openShop() {
  // Unlike the statistics button, this does not itself call HideSetting.
  if (auto* menu = shell::MainScreen::instance) menu->openShop();
}

void UISetting::HideSetting() {
  // The object lives for another 0.7 seconds after the first call. A second press or a hook in
  // that time would otherwise play the click and start the tweens again.
  if (closing_) return;
  closing_ = true;
  shell::PlayButtonClick();
  if (TimerGameRunning()) tween::PlayTweensOf(board::GamePlay::instance->object());
  Object& panel = object();
  // The fade needs a group on the panel, so one is added when the layout has none.
  FadeGroup* group = &panel.getOrAdd<FadeGroup>();
  tween::Fade(*group, 0, 0.6f);
  // With reduced motion the panel only fades and does not travel.
  if (!ReducedMotion()) tween::MoveY(panel, panel.rect().localPosition().y + 300, 0.6f);
  // Leaves 0.1 seconds after the 0.6-second tweens, so they can finish before their object goes.
  Object::Destroy(&panel, 0.7f);
}

}  // namespace settings
