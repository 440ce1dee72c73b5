/*
 * Start publishes the component, creates the client, registers one handler per advert format and
 * requests the first interstitial and rewarded video. From then on the client's events drive the
 * work: the show calls hand over an advert that is ready, and a closed or failed event asks for
 * the next one. The client pointer is shared by all of this and is set only between Start and
 * OnDestroy, so the public calls test it first.
 */
#include "economy/ads_manager.h"

#include "economy/play_ad_video.h"
#include "platform/i18n.h"
#include "platform/log.h"

namespace economy {

using namespace platform;

adsManager* adsManager::instance = nullptr;

namespace {
constexpr const char* kNoVideo = platform::N_("Video has no load yet!");
}

void adsManager::Start() {
  instance = this;
  init();
  prepareLoading();
}

void adsManager::OnDestroy() {
  // A component that started later may have taken the place over, and its registration has to
  // stay.
  if (instance == this) instance = nullptr;
  if (!ad) return;
  // After this no handler of ours runs any more, on any thread.
  for (AdFormat f : {AdFormat::banner, AdFormat::interstitial, AdFormat::rewardedVideo, AdFormat::nativeBanner})
    ad->setEventHandler(f, nullptr);
  // The handlers captured a bare `this`, so they are detached before the client is let go. The
  // pointer is shared, and dropping it need not end the client.
  ad.reset();
}

void adsManager::init() {
  appID = settings.adAppId;
  bannerID = settings.adUnitBanner;
  interstitialID = settings.adUnitInterstitial;
  videoID = settings.adUnitRewarded;
  ad = GetAdNetworkClient({.failureRate = settings.adFailureRate, .seed = settings.seed});
  // Handlers go in before `initialize`, so events raised from that call on find them in place.
  ad->setEventHandler(AdFormat::banner, [this](const std::string& e, const std::string& m) { onBannerEvent(e, m); });
  ad->setEventHandler(AdFormat::interstitial,
                      [this](const std::string& e, const std::string& m) { onInterstitialEvent(e, m); });
  ad->setEventHandler(AdFormat::rewardedVideo,
                      [this](const std::string& e, const std::string& m) { onRewardedVideoEvent(e, m); });
  ad->setEventHandler(AdFormat::nativeBanner,
                      [this](const std::string& e, const std::string& m) { onNativeBannerEvent(e, m); });
  ad->initialize(appID, AdProperties{});
}

void adsManager::prepareLoading() {
  ad->loadInterstitial(interstitialID);
  ad->loadRewardedVideo(videoID);
}

void adsManager::showRewardVideo(std::function<void()> cbVideo) {
  // Checked before the action is stored, so a refused request leaves an action that is still
  // waiting untouched.
  if (!ad || !ad->isRewardedVideoReady()) {
    PlayADVideo::ShowErrorTatel(kNoVideo);
    return;
  }
  // An empty action also replaces the old one, so a video without a reward cannot run an earlier
  // one.
  callBackVideo = std::move(cbVideo);
  ad->showRewardedVideo();
}

void adsManager::showInterstitial() {
  if (!ad) return;
  if (ad->isInterstitialReady()) {
    log::error("=======abs=======Interstitial Ready To Play");
    ad->showInterstitial();
  } else {
    log::error("=======abs=======Interstitial not Ready To Play");
    // Not counted in `reLoadTime`, so this request still goes out when the automatic retries are
    // used up.
    ad->loadInterstitial(interstitialID);
  }
}

void adsManager::showBanner() {
  if (ad) ad->showBanner(bannerID, AdSize::standardBanner, AdPosition::bottomCenter, 0, kBannerName);
}

void adsManager::removeBanner() {
  if (ad) ad->removeBanner(kBannerName);
}

void adsManager::onInterstitialEvent(const std::string& eventName, const std::string&) {
  if (eventName == ad_event::kFailedToLoad) {
    // A successful load does not reset the count: failures one to eight each reload, the ninth
    // finds 8 and does nothing.
    if (reLoadTime < kMaxInterstitialReloads) {
      ++reLoadTime;
      log::error("=======abs=======插页载入失败，重新载入");
      ad->loadInterstitial(interstitialID);
    }
  } else if (eventName == ad_event::kClosed) {
    ad->loadInterstitial(interstitialID);
    log::info("=======abs======关闭插页时再载入新的插页");
  }
}

void adsManager::onRewardedVideoEvent(const std::string& eventName, const std::string&) {
  if (eventName == ad_event::kFailedToLoad) ad->loadRewardedVideo(videoID);
  if (eventName == ad_event::kRewarded && callBackVideo) {
    // The action is taken out and the member cleared before the call, so a second reward event
    // finds nothing to run. A moved-from function has no defined content, hence the explicit null.
    std::function<void()> reward = std::move(callBackVideo);
    callBackVideo = nullptr;
    reward();
  }
  if (eventName == ad_event::kClosed) ad->loadRewardedVideo(videoID);
}

void adsManager::onBannerEvent(const std::string& eventName, const std::string&) {
  if (eventName == ad_event::kFailedToLoad) log::error("=======abs=======banner载入失败");
}

void adsManager::onNativeBannerEvent(const std::string& eventName, const std::string& msg) {
  log::info("native banner event {}: {}", eventName, msg);
}

}  // namespace economy
