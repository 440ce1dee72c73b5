/*
 * Plays an ad network by keeping a readiness flag per advert kind and a log of the game's calls,
 * while a test decides what happens next. A load settles the flag at once and sends an event only
 * when it fails; showing an advert clears the flag, and its reward or closing event comes when the
 * test asks for it. Events go out through deliver. One mutex guards the flags, counters and log,
 * the other the handlers, and the first is released before an event goes out, since a handler may
 * call back into the client.
 */
#include "platform/services/fake_ad_network.h"

namespace platform {

void FakeAdNetwork::setEventHandler(AdFormat format, AdEventHandler handler) {
  std::lock_guard lock(handlerMutex_);
  // The format's number is the slot, so it must stay below the array's size of 4.
  handlers_[int(format)] = std::move(handler);
}

void FakeAdNetwork::initialize(const std::string& appId, const AdProperties&) { record("initialize " + appId); }

void FakeAdNetwork::load(AdFormat format, bool& ready, const std::string& what, const std::string& unitId) {
  bool fail;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(what + " " + unitId);
    int& failures = format == AdFormat::interstitial ? failInterstitialLoads_ : failVideoLoads_;
    // With the counter at 2, two loads fail and the third succeeds. A failing load also takes away
    // an earlier readiness.
    fail = failures > 0;
    if (fail) --failures;
    ready = !fail && readyAfterLoad_;
  }
  // mutex_ must be free by now: the handler may load again on this thread, and mutex_ cannot be
  // locked twice.
  if (fail) deliver(format, ad_event::kFailedToLoad, "no fill");
}

void FakeAdNetwork::loadInterstitial(const std::string& unitId) {
  load(AdFormat::interstitial, interstitialReady_, "loadInterstitial", unitId);
}

void FakeAdNetwork::loadRewardedVideo(const std::string& unitId) {
  load(AdFormat::rewardedVideo, videoReady_, "loadRewardedVideo", unitId);
}

bool FakeAdNetwork::isInterstitialReady() {
  std::lock_guard lock(mutex_);
  return interstitialReady_;
}

bool FakeAdNetwork::isRewardedVideoReady() {
  std::lock_guard lock(mutex_);
  return videoReady_;
}

void FakeAdNetwork::showInterstitial() {
  std::lock_guard lock(mutex_);
  calls_.push_back("showInterstitial");
  interstitialReady_ = false;
}

void FakeAdNetwork::showRewardedVideo() {
  std::lock_guard lock(mutex_);
  calls_.push_back("showRewardedVideo");
  videoReady_ = false;
}

void FakeAdNetwork::showBanner(const std::string& unitId, AdSize, AdPosition, int, const std::string& instanceName) {
  std::lock_guard lock(mutex_);
  calls_.push_back("showBanner " + unitId + " " + instanceName);
  bannerShowing_ = true;
}

void FakeAdNetwork::removeBanner(const std::string& instanceName) {
  std::lock_guard lock(mutex_);
  calls_.push_back("removeBanner " + instanceName);
  bannerShowing_ = false;
}

void FakeAdNetwork::setInterstitialReady(bool ready) {
  std::lock_guard lock(mutex_);
  interstitialReady_ = ready;
}

void FakeAdNetwork::setRewardedVideoReady(bool ready) {
  std::lock_guard lock(mutex_);
  videoReady_ = ready;
}

void FakeAdNetwork::setReadyAfterLoad(bool ready) {
  std::lock_guard lock(mutex_);
  readyAfterLoad_ = ready;
}

void FakeAdNetwork::failNextLoads(AdFormat format, int count) {
  std::lock_guard lock(mutex_);
  (format == AdFormat::interstitial ? failInterstitialLoads_ : failVideoLoads_) = count;
}

std::thread::id FakeAdNetwork::finishVideo() {
  std::thread::id id;
  // The join puts the write of id before its return. Don't call this inside a handler: the caller
  // would hold handlerMutex_, which the new thread waits for.
  std::thread([&] {
    id = std::this_thread::get_id();
    deliver(AdFormat::rewardedVideo, ad_event::kRewarded, "1 reward");
    deliver(AdFormat::rewardedVideo, ad_event::kClosed);
  }).join();
  return id;
}

std::thread::id FakeAdNetwork::closeVideo() {
  std::thread::id id;
  std::thread([&] {
    id = std::this_thread::get_id();
    deliver(AdFormat::rewardedVideo, ad_event::kClosed);
  }).join();
  return id;
}

void FakeAdNetwork::closeInterstitial() {
  deliver(AdFormat::interstitial, ad_event::kClosed);
}

void FakeAdNetwork::deliver(AdFormat format, const std::string& event, const std::string& message) {
  std::lock_guard lock(handlerMutex_);
  // Handlers run under handlerMutex_, so events from different threads take turns; with no handler
  // set the event is dropped.
  if (const AdEventHandler& handler = handlers_[int(format)]) handler(event, message);
}

void FakeAdNetwork::record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> FakeAdNetwork::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

int FakeAdNetwork::count(const std::string& call) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  // The added space keeps names whole: "loadInterstitial" counts "loadInterstitial u1", but "load"
  // does not.
  for (const std::string& c : calls_)
    if (c == call || c.rfind(call + " ", 0) == 0) ++n;
  return n;
}

bool FakeAdNetwork::bannerShowing() const {
  std::lock_guard lock(mutex_);
  return bannerShowing_;
}

}  // namespace platform
