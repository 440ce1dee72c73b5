#pragma once
// An ad-network client for tests, controlled by hand: adverts are ready or not on command,
// loads can be made to fail, and a shown video is finished or closed on command, with its
// events delivered from a thread of their own as a real client may do. Every call the
// game makes is recorded.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ad_network.h"

namespace platform {

class FakeAdNetwork : public AdNetworkClient {
 public:
  void setEventHandler(AdFormat format, AdEventHandler handler) override;
  void initialize(const std::string& appId, const AdProperties& properties) override;
  void loadInterstitial(const std::string& unitId) override;
  void loadRewardedVideo(const std::string& unitId) override;
  bool isInterstitialReady() override;
  void showInterstitial() override;
  bool isRewardedVideoReady() override;
  void showRewardedVideo() override;
  void showBanner(const std::string& unitId, AdSize size, AdPosition position, int verticalMargin,
                  const std::string& instanceName) override;
  void removeBanner(const std::string& instanceName) override;

  // Readiness now, and whether a load makes its advert ready at once (the default).
  void setInterstitialReady(bool ready);
  void setRewardedVideoReady(bool ready);
  void setReadyAfterLoad(bool ready);
  // The next `count` loads of `format` fail: each delivers the load failure at once, on
  // the thread that asked for the load.
  void failNextLoads(AdFormat format, int count);

  // The video being shown plays to its end: "rewarded", then "closed". Both events come
  // from a new thread, which has ended when this returns; its id is returned.
  std::thread::id finishVideo();
  // The player closes the video before its end: "closed" only, from a new thread.
  std::thread::id closeVideo();
  void closeInterstitial();
  // Delivers any event on the calling thread.
  void deliver(AdFormat format, const std::string& event, const std::string& message = "");

  // Calls made so far: "initialize APP", "loadInterstitial UNIT", "loadRewardedVideo UNIT",
  // "showInterstitial", "showRewardedVideo", "showBanner UNIT NAME", "removeBanner NAME".
  // Readiness questions are not recorded.
  std::vector<std::string> calls() const;
  // How many recorded calls are exactly `call` or start with `call` and a space.
  int count(const std::string& call) const;
  bool bannerShowing() const;

 private:
  void record(std::string call);
  void load(AdFormat format, bool& ready, const std::string& what, const std::string& unitId);

  mutable std::mutex mutex_;
  std::recursive_mutex handlerMutex_;  // a handler may cause another event (a failing reload)
  AdEventHandler handlers_[4];
  std::vector<std::string> calls_;
  bool interstitialReady_ = false, videoReady_ = false, readyAfterLoad_ = true;
  int failInterstitialLoads_ = 0, failVideoLoads_ = 0;
  bool bannerShowing_ = false;
};

}  // namespace platform
