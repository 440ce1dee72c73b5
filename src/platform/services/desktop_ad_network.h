#pragma once
// The desktop stand-in for the ad network, so that every advert of the game can be seen
// and every video reward earned in the window:
//   - a load takes a moment (on the frame clock, so headless runs repeat exactly) and
//     fails at the configured rate;
//   - the interstitial covers the canvas with a house advert for this game and a close
//     button ("Ads/Interstitial");
//   - the rewarded video covers the canvas with a countdown and a close button and reports
//     "rewarded" only when the countdown has run out ("Ads/RewardedVideo");
//   - the banner is a strip along the bottom of the canvas ("Ads/Banner").
// Like a real client it delivers every event from its own thread; the covers are built on
// the main thread through the dispatcher, as objects of the scene under "AdNetwork".

#include <memory>

#include "platform/services/ad_network.h"

namespace platform {

class Runtime;

class DesktopAdNetwork : public AdNetworkClient {
 public:
  DesktopAdNetwork(const DesktopAdOptions& options, Runtime& runtime);
  ~DesktopAdNetwork() override;  // stops its thread; events not yet delivered are dropped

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

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace platform
