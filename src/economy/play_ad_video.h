#pragma once
// The video and pacing controller: a persistent object of the canvas that outlives every
// screen ("Ads/PlayADVideo"). It shows the shared message banner, offers the rewarded-video
// entry points that have no other home, asks for interstitials where the game paces them,
// starts the analytics client, and carries small operations that other screens call by
// name: the settings, more-games and rating openers, the restart prompt, lock markers.
//
// It plugs the ad adapter into the hooks of the screens built before it (main menu, shop,
// gameplay, screen stack, game-over screen) when it is created.
//
// The video passes (`isInTrail_Bomb`, `isInTrail_Sur`) live on shell::VideoPasses, which
// this controller keeps on its own object, so that the menu can read them without
// knowing this folder. The message banner is shell::MessageBanner.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/hook_slot.h"
#include "platform/weak.h"

namespace platform {
class Object;
class Image;
}  // namespace platform

namespace economy {

class PlayADVideo : public platform::Component {
 public:
  const char* typeName() const override { return "PlayADVideo"; }

  static PlayADVideo* _instance;

  // The analytics app key of the run; the app sets it before the controller starts.
  std::string analyticsAppKey;

  // Layout references.
  platform::Weak<platform::Object> MoreGames;     // the more-games panel HideMoreGame hides
  platform::Weak<platform::Object> RestartPanel;  // the restart prompt
  platform::Weak<platform::Object> Setting;       // hidden when the controller starts
  std::vector<std::string> Coolaudios;            // clips 0, 1, 2 of PlayAudioClip
  std::array<platform::Weak<platform::Object>, 3> LockObj;  // lock markers: bomb, timer, hexa
  platform::Weak<platform::Object> LockUIObj;
  bool isFirstRate = true;  // read and cleared by the rating prompt

  // A second, smaller copy of the promotion catalogue: only the games that are not
  // installed, fetched when the controller starts. The promotion panels read the catalogue
  // component instead; this copy serves the controller's own operations.
  std::map<std::string, std::map<std::string, std::string>> Dic_XML;
  std::vector<std::string> Dic_XML_List;            // order of first appearance
  std::map<std::string, std::string> Dic_Sprite;    // package name -> sprite name of its icon
  // The catalogue and fallback addresses and the media base of the run (the app sets them
  // before the controller starts).
  std::string XMLUrl, XMLUrl2, mediaBase;

  // 1 "packagename", 2 "title", 3 "info"; nullopt for any other number.
  static std::optional<std::string> GetAttribute(int number);
  // The attribute's text; nullopt when either argument is empty or not in the copy.
  std::optional<std::string> GetDataFormDic(const std::string& packageName, const std::string& attribute) const;
  // The cached icon of the package, or nullopt.
  std::optional<std::string> GetSprite(const std::string& packageName) const;
  // Shows the package's icon in `image`: the cached one, or downloaded from the media base
  // followed by its "icon_imagePath" (a failed download leaves the image as it was).
  void DownLoadImage(platform::Image* image, const std::string& packageName);

  // The message banner, in front of every screen. Main thread.
  static void ShowErrorTatel(const std::string& Tatel);
  // Asks the ad adapter for a rewarded video; `reward` may run on the ad client's thread.
  static void RequestRewardVideo(std::function<void()> reward);

  void SpwanSetting();
  void HideSetting();
  void ShowRestart();
  void gamePlayRestart();
  void clearDataOfCurrentMode();
  void ShowMoreGame();
  void HideMoreGame();
  void ShowRateUs();
  void HideRateUs();
  void OkBtn();
  void closeParentObj(const platform::Object& clicked);
  void PlayInterstitialADS();
  void GameOverPlayVideo();
  void GetVideoAward();
  void PlayAudioClip(int type);
  void IsLock();
  void ShowLockUI();
  void HideLockUI();

  void load(const platform::Properties& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void applyFirstLaunchDefaults();
  void startAnalytics();
  // Fills the slots of the earlier screens; `hooks_` keeps them filled until this goes.
  void installHooks();
  void bindButtons();
  void fetchCatalogue();
  void requestCatalogueText(const std::string& url, std::function<void(PlayADVideo&, const std::string&)> then);
  void readCatalogue(const std::string& text);

  std::vector<platform::HookConnection> hooks_;
};

}  // namespace economy
