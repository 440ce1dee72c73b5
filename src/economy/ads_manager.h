#pragma once
// The ad adapter: the only part of the game that talks to the ad-network client. It
// initialises the client, keeps one interstitial and one rewarded video loaded, shows and
// removes the banner "defaultBanner", runs the reward action of a watched video, and
// reloads adverts after they close or fail (interstitials at most eight times per run
// after failures, rewarded videos every time). Everyone else asks `adsManager::instance`.
//
// The client calls the event handlers on its own thread. They only reload, log and run
// the reward action; every reward action of the game queues its grant on the main-thread
// dispatcher. `callBackVideo` is written on the main thread before the video is asked
// for and read by the reward event; the client's own hand-over orders the two.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/services/ad_network.h"
#include "platform/settings.h"

namespace economy {

class adsManager : public platform::Component {
 public:
  const char* typeName() const override { return "adsManager"; }

  static adsManager* instance;
  static constexpr int kMaxInterstitialReloads = 8;
  static constexpr const char* kBannerName = "defaultBanner";

  // The settings of the run (ids, the stand-in's failure rate); the app sets them
  // before the adapter starts.
  platform::Settings settings;

  std::shared_ptr<platform::AdNetworkClient> ad;
  std::string appID, bannerID, interstitialID, videoID;
  std::function<void()> callBackVideo;
  std::atomic<int> reLoadTime{0};  // interstitial reloads after failures in this run

  void showBanner();
  void removeBanner();
  // Shows the loaded interstitial, or starts loading one (nothing shows this time).
  void showInterstitial();
  // Shows a rewarded video and keeps `cbVideo` (may be empty) for its reward; with no
  // video ready, the message "Video has no load yet!" and the action is dropped.
  void showRewardVideo(std::function<void()> cbVideo);

  // Event handlers, called by the client on its own thread.
  void onBannerEvent(const std::string& eventName, const std::string& msg);
  void onInterstitialEvent(const std::string& eventName, const std::string& msg);
  void onRewardedVideoEvent(const std::string& eventName, const std::string& msg);
  void onNativeBannerEvent(const std::string& eventName, const std::string& msg);

  void Start() override;
  void OnDestroy() override;

 private:
  void init();
  void prepareLoading();
};

}  // namespace economy
