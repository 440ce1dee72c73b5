#include "platform/i18n.h"
#include "platform/services/desktop_ad_network.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "platform/component.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

namespace platform {

namespace {

// An advert's way from a load request to the screen. `requested` waits for the next frame
// to learn the time; a load request during any later state is ignored, as networks do.
enum class AdState { idle, requested, loading, ready, showing };

struct Slot {
  AdState state = AdState::idle;
  std::string unitId;
  float readyAt = 0;
};

struct Delivery {
  AdFormat format;
  std::string event, message;
};

const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::banner: return "banner";
    case AdFormat::interstitial: return "interstitial";
    case AdFormat::rewardedVideo: return "rewarded video";
    case AdFormat::nativeBanner: return "native banner";
  }
  return "?";
}

}  // namespace

// The state shared by the client (any thread), its delivery thread and the covers on the
// main thread. Covers and posted actions hold it weakly, so they do nothing once the
// client is gone.
struct DesktopAdNetwork::Core : std::enable_shared_from_this<Core> {
  DesktopAdOptions options;
  Runtime& runtime;

  std::mutex stateMutex;
  Slot interstitial, rewarded;
  std::map<std::string, Slot> banners;  // by instance name
  std::mt19937_64 random;               // drawn from on the main thread only

  std::mutex handlerMutex;  // held while a handler runs
  AdEventHandler handlers[4];

  std::mutex queueMutex;
  std::condition_variable wake;
  std::deque<Delivery> queue;
  bool stopping = false;
  std::thread worker;

  Weak<Object> layer;  // main thread only

  Core(const DesktopAdOptions& o, Runtime& rt) : options(o), runtime(rt) {
    random.seed(o.seed ? o.seed : std::random_device{}());
  }

  void deliver(AdFormat format, std::string event, std::string message = "") {
    {
      std::lock_guard lock(queueMutex);
      queue.push_back({format, std::move(event), std::move(message)});
    }
    wake.notify_one();
  }

  void run() {
    for (;;) {
      Delivery d;
      {
        std::unique_lock lock(queueMutex);
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        d = std::move(queue.front());
        queue.pop_front();
      }
      std::lock_guard lock(handlerMutex);
      AdEventHandler& handler = handlers[int(d.format)];
      if (!handler) continue;
      try {
        handler(d.event, d.message);
      } catch (const std::exception& e) {
        log::error("ads: {} handler failed on {}: {}", FormatName(d.format), d.event, e.what());
      }
    }
  }

  bool failsNow() { return std::uniform_real_distribution<double>(0, 1)(random) < options.failureRate; }

  static void Request(Slot& slot, const std::string& unitId) {
    if (slot.state != AdState::idle) return;
    slot.state = AdState::requested;
    slot.unitId = unitId;
  }

  // Main thread, every frame: loads that are due end now, ready or failed.
  void tick(float now) {
    std::vector<std::string> bannersToShow;
    {
      std::lock_guard lock(stateMutex);
      const std::pair<Slot*, AdFormat> slots[] = {{&interstitial, AdFormat::interstitial},
                                                  {&rewarded, AdFormat::rewardedVideo}};
      for (auto [slot, format] : slots) advance(*slot, format, now, options.loadSeconds, nullptr);
      for (auto it = banners.begin(); it != banners.end();) {
        bool failed = false;
        if (advance(it->second, AdFormat::banner, now, options.bannerLoadSeconds, &failed))
          bannersToShow.push_back(it->first);
        it = failed ? banners.erase(it) : std::next(it);
      }
    }
    for (const std::string& name : bannersToShow) buildBanner(name);
  }

  // True when the slot became ready in this call; a banner shows as soon as it is.
  bool advance(Slot& slot, AdFormat format, float now, float seconds, bool* failed) {
    if (slot.state == AdState::requested) {
      slot.state = AdState::loading;
      slot.readyAt = now + seconds;
      return false;
    }
    if (slot.state != AdState::loading || now < slot.readyAt) return false;
    if (failsNow()) {
      slot.state = AdState::idle;
      if (failed) *failed = true;
      log::info("ads: the {} for {} failed to load", FormatName(format), slot.unitId);
      deliver(format, ad_event::kFailedToLoad, "no fill");
      return false;
    }
    slot.state = format == AdFormat::banner ? AdState::showing : AdState::ready;
    deliver(format, ad_event::kLoaded, slot.unitId);
    return true;
  }

  // Main thread: the cover of a shown interstitial or rewarded video.
  void buildCover(bool isVideo);
  void buildBanner(const std::string& name);
  void dropBanner(const std::string& name);

  // Main thread, from the covers.
  void videoEarned() { deliver(AdFormat::rewardedVideo, ad_event::kRewarded, "1 reward"); }
  void coverClosed(bool isVideo) {
    {
      std::lock_guard lock(stateMutex);
      (isVideo ? rewarded : interstitial).state = AdState::idle;
    }
    deliver(isVideo ? AdFormat::rewardedVideo : AdFormat::interstitial, ad_event::kClosed);
  }
};

namespace {

// The layer that holds the banners and covers. It drives the loads on the frame clock and
// keeps a cover in front of every screen that opens while it shows.
class AdLayer : public Component {
 public:
  explicit AdLayer(std::weak_ptr<DesktopAdNetwork::Core> core) : core_(std::move(core)) {}
  void Update(float) override {
    auto core = core_.lock();
    if (!core) {
      Object::Destroy(&object());
      return;
    }
    core->tick(Runtime::current().unscaledTime());
    Object* parent = object().parent();
    if (!parent || object().siblingIndex() == int(parent->childCount()) - 1) return;
    for (size_t i = 0; i < object().childCount(); ++i)
      if (isCover(*object().child(i))) {
        object().setAsLastSibling();
        break;
      }
  }
  static bool isCover(const Object& o);

 private:
  std::weak_ptr<DesktopAdNetwork::Core> core_;
};

// One cover. The rewarded video counts down on the unscaled clock (the game may be
// paused underneath) and reports the reward once, when the count reaches zero.
class AdCover : public Component {
 public:
  AdCover(std::weak_ptr<DesktopAdNetwork::Core> core, bool isVideo, int seconds)
      : core_(std::move(core)), isVideo_(isVideo), total_(float(seconds)), left_(float(seconds)) {}

  void Start() override {
    if (auto* b = find<Button>("btn_closeAd")) b->addListener([this] { close(); });
    if (auto* b = find<Button>("btn_playNow")) b->addListener([this] { close(); });
    if (Object* card = object().find("card")) {
      card->rect().setLocalScale(0.85f);
      tween::Scale(*card, 1.0f, 0.25f).setEase(Ease::OutBack).setUnscaled();
    }
    // The "video": a piece drifts down onto the board and back, over and over.
    if (Object* piece = object().findDeep("piece"))
      tween::Move(*piece, piece->rect().localPosition() - Vec2{0, 200}, 1.6f)
          .setEase(Ease::InOutSine)
          .setLoops(-1, LoopType::Yoyo)
          .setUnscaled();
    show();
  }

  void Update(float) override {
    if (!isVideo_ || earned_) return;
    left_ -= Runtime::current().clock().unscaledDeltaTime;
    if (left_ <= 0) {
      left_ = 0;
      earned_ = true;
      if (auto core = core_.lock()) core->videoEarned();
    }
    show();
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    if (auto core = core_.lock()) core->coverClosed(isVideo_);
    Object::Destroy(&object());
  }

 private:
  template <class T>
  T* find(const char* path) const {
    Object* o = object().findDeep(path);
    return o ? o->get<T>() : nullptr;
  }

  void show() {
    if (!isVideo_) return;
    if (auto* t = find<Text>("txt_countdown")) t->setText(earned_ ? "✓" : std::to_string(int(std::ceil(left_))));
    if (auto* t = find<Text>("txt_status"))
      t->setText(earned_ ? Tr("Reward earned! Close to collect it.")
                         : Tr("Watch to the end to earn your reward"));
    if (auto* fill = find<Image>("fill")) fill->setFillAmount(total_ > 0 ? 1 - left_ / total_ : 1);
  }

  std::weak_ptr<DesktopAdNetwork::Core> core_;
  bool isVideo_;
  float total_, left_;
  bool earned_ = false, closed_ = false;
};

bool AdLayer::isCover(const Object& o) { return !o.destroyRequested() && o.get<AdCover>(); }

}  // namespace

void DesktopAdNetwork::Core::buildCover(bool isVideo) {
  Object* l = layer.get();
  const char* resource = isVideo ? "Ads/RewardedVideo" : "Ads/Interstitial";
  Object* cover = l ? runtime.layouts().instantiate(resource, l) : nullptr;
  if (!cover) {
    // Nothing to show: end the advert at once rather than leave the game waiting.
    log::error("ads: cannot show {}", resource);
    coverClosed(isVideo);
    return;
  }
  cover->add<AdCover>(weak_from_this(), isVideo, options.videoSeconds);
  l->setAsLastSibling();
}

void DesktopAdNetwork::Core::buildBanner(const std::string& name) {
  Object* l = layer.get();
  if (!l) return;
  dropBanner(name);
  Object* strip = runtime.layouts().instantiate("Ads/Banner", l);
  if (!strip) {
    log::error("ads: cannot show Ads/Banner");
    return;
  }
  strip->setName(name);
  strip->setAsFirstSibling();  // under any cover
  l->setAsLastSibling();
}

void DesktopAdNetwork::Core::dropBanner(const std::string& name) {
  Object* l = layer.get();
  if (!l) return;
  for (size_t i = 0; i < l->childCount(); ++i) {
    Object* strip = l->child(i);
    if (strip->name() == name && !strip->destroyRequested()) Object::Destroy(strip);
  }
}

DesktopAdNetwork::DesktopAdNetwork(const DesktopAdOptions& options, Runtime& runtime)
    : core_(std::make_shared<Core>(options, runtime)) {
  Object* layer = Object::Create("AdNetwork", &runtime.root());
  layer->rect().setAnchors({0, 0}, {1, 1});
  layer->rect().setSizeDelta({0, 0});
  layer->add<AdLayer>(core_);
  core_->layer = layer;
  core_->worker = std::thread([core = core_.get()] { core->run(); });
  log::info("ads: desktop stand-in (failure rate {})", options.failureRate);
}

DesktopAdNetwork::~DesktopAdNetwork() {
  {
    std::lock_guard lock(core_->queueMutex);
    core_->stopping = true;
  }
  core_->wake.notify_one();
  if (core_->worker.joinable()) core_->worker.join();
}

void DesktopAdNetwork::setEventHandler(AdFormat format, AdEventHandler handler) {
  std::lock_guard lock(core_->handlerMutex);
  core_->handlers[int(format)] = std::move(handler);
}

void DesktopAdNetwork::initialize(const std::string& appId, const AdProperties&) {
  log::info("ads: initialised for {}", appId);
}

void DesktopAdNetwork::loadInterstitial(const std::string& unitId) {
  std::lock_guard lock(core_->stateMutex);
  Core::Request(core_->interstitial, unitId);
}

void DesktopAdNetwork::loadRewardedVideo(const std::string& unitId) {
  std::lock_guard lock(core_->stateMutex);
  Core::Request(core_->rewarded, unitId);
}

bool DesktopAdNetwork::isInterstitialReady() {
  std::lock_guard lock(core_->stateMutex);
  return core_->interstitial.state == AdState::ready;
}

bool DesktopAdNetwork::isRewardedVideoReady() {
  std::lock_guard lock(core_->stateMutex);
  return core_->rewarded.state == AdState::ready;
}

namespace {
// Marks a ready slot as showing and has the main thread build its cover.
bool Present(const std::shared_ptr<DesktopAdNetwork::Core>& core, Slot& slot, bool isVideo) {
  if (slot.state != AdState::ready) return false;
  slot.state = AdState::showing;
  core->runtime.dispatcher().post([weak = std::weak_ptr(core), isVideo] {
    if (auto c = weak.lock()) c->buildCover(isVideo);
  });
  return true;
}
}  // namespace

void DesktopAdNetwork::showInterstitial() {
  bool shown;
  {
    std::lock_guard lock(core_->stateMutex);
    shown = Present(core_, core_->interstitial, false);
  }
  if (shown) core_->deliver(AdFormat::interstitial, ad_event::kOpened);
  else log::warn("ads: no interstitial is ready to show");
}

void DesktopAdNetwork::showRewardedVideo() {
  bool shown;
  {
    std::lock_guard lock(core_->stateMutex);
    shown = Present(core_, core_->rewarded, true);
  }
  if (shown) core_->deliver(AdFormat::rewardedVideo, ad_event::kOpened);
  else log::warn("ads: no rewarded video is ready to show");
}

void DesktopAdNetwork::showBanner(const std::string& unitId, AdSize, AdPosition position, int verticalMargin,
                                  const std::string& instanceName) {
  // Only the bottom-centre strip with no margin exists on the desktop; other placements
  // are drawn there too.
  if (position != AdPosition::bottomCenter || verticalMargin != 0)
    log::info("ads: the desktop banner always sits at the bottom of the canvas");
  std::lock_guard lock(core_->stateMutex);
  Core::Request(core_->banners[instanceName], unitId);
}

void DesktopAdNetwork::removeBanner(const std::string& instanceName) {
  {
    std::lock_guard lock(core_->stateMutex);
    core_->banners.erase(instanceName);
  }
  core_->runtime.dispatcher().post([weak = std::weak_ptr(core_), instanceName] {
    if (auto c = weak.lock()) c->dropBanner(instanceName);
  });
}

}  // namespace platform
