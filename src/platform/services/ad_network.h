#pragma once
// The ad-network client: a banner, interstitials and rewarded videos, each loaded for an ad
// unit id, shown when ready, and reported through event handlers. A client may call the
// handlers on its own thread, so a handler only touches what is safe there and queues
// the rest on the main-thread dispatcher.
//
// The desktop has no ad network: GetAdNetworkClient hands out the desktop stand-in
// (desktop_ad_network.h), which loads for a moment, can fail, and shows its adverts as
// covers over the canvas. Tests put the controllable fake (fake_ad_network.h) in its place.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// The kinds of advert, one event handler each.
enum class AdFormat { banner, interstitial, rewardedVideo, nativeBanner };

// Event names that clients deliver. The game acts on load failure, closed and rewarded;
// the others are for the log.
namespace ad_event {
inline constexpr const char* kLoaded = "onAdLoaded";
inline constexpr const char* kFailedToLoad = "onAdFailedToLoad";
inline constexpr const char* kOpened = "onAdOpened";
inline constexpr const char* kClosed = "onAdClosed";
inline constexpr const char* kRewarded = "onAdRewarded";  // the player has earned the reward
}  // namespace ad_event

// Called with an event name and a message text, on any thread.
using AdEventHandler = std::function<void(const std::string& eventName, const std::string& message)>;

// Properties given with initialisation; empty means the network's defaults.
struct AdProperties {
  std::map<std::string, std::string> values;
};

enum class AdSize { standardBanner };  // the network's standard banner (320 x 50 points on a phone)
enum class AdPosition { bottomCenter, topCenter };

class AdNetworkClient {
 public:
  virtual ~AdNetworkClient() = default;

  // Replaces the handler of one format; an empty handler drops its events. When this
  // returns, no call of the previous handler is still running.
  virtual void setEventHandler(AdFormat format, AdEventHandler handler) = 0;
  virtual void initialize(const std::string& appId, const AdProperties& properties) = 0;

  // The operations below are safe from any thread (handlers call the loads).
  virtual void loadInterstitial(const std::string& unitId) = 0;
  virtual void loadRewardedVideo(const std::string& unitId) = 0;
  virtual bool isInterstitialReady() = 0;
  virtual void showInterstitial() = 0;
  virtual bool isRewardedVideoReady() = 0;
  virtual void showRewardedVideo() = 0;
  // Shows (or shows again) the banner called `instanceName`.
  virtual void showBanner(const std::string& unitId, AdSize size, AdPosition position, int verticalMargin,
                          const std::string& instanceName) = 0;
  virtual void removeBanner(const std::string& instanceName) = 0;
};

// What the desktop stand-in needs to know (the settings of the run).
struct DesktopAdOptions {
  double failureRate = 0;    // share of loads that fail, 0..1
  uint64_t seed = 0;         // of the stand-in's own random source (0: a random seed)
  float loadSeconds = 2.0f;  // an interstitial or a video is ready this long after its load
  float bannerLoadSeconds = 0.5f;
  int videoSeconds = 5;      // the rewarded video's countdown
};

// Gets the client of this run: the desktop stand-in, or the client a test put in its
// place. Main thread; the runtime must exist (the stand-in draws into its canvas).
std::shared_ptr<AdNetworkClient> GetAdNetworkClient(const DesktopAdOptions& options);
// Tests: from now on GetAdNetworkClient hands out `client` (nullptr: the stand-in again).
void SetAdNetworkClientOverride(std::shared_ptr<AdNetworkClient> client);

}  // namespace platform
