/*
 * Shows a picture and a button that ask for a rewarded video. A press goes through ShowtheVideos
 * to PlayADVideo with an empty reward, while GetVoidereward is a separate entry that records the
 * event and resets the block tray if there is one. setShown switches both widgets together, and
 * Start leaves them shown.
 */
#include "economy/play_video_btn.h"

#include "board/block_tray_manager.h"
#include "economy/play_ad_video.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/properties.h"
#include "platform/services/analytics.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"

namespace economy {

using namespace platform;

PlayVideoBtn* PlayVideoBtn::_instance = nullptr;

void PlayVideoBtn::load(const Properties& props) {
  if (Object* o = props.object("PlayVideoImage")) PlayVideoImage = o->get<Image>();
  if (Object* o = props.object("PlayVideoButton")) PlayVideoButton = o->get<Button>();
}

void PlayVideoBtn::Awake() {
  _instance = this;
  if (Button* b = PlayVideoButton.get()) b->addListener([this] { ShowtheVideos(); });
}

void PlayVideoBtn::Start() { ShowPlayVideoButton(); }

// Another button may have taken _instance in its own Awake, so only the current holder clears it.
void PlayVideoBtn::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void PlayVideoBtn::ShowtheVideos() { PlayADVideo::RequestRewardVideo(nullptr); }

void PlayVideoBtn::GetVoidereward() {
  Analytics().event("PlayVideo");
  log::info("获得看视频奖励");
  if (auto* tray = board::BlockTrayManager::instance) tray->ResetGameBlock();
}

void PlayVideoBtn::ShowPlayVideoButton() { setShown(true); }
void PlayVideoBtn::HidePlayVideoButton() { setShown(false); }

void PlayVideoBtn::setShown(bool shown) {
  if (Image* i = PlayVideoImage.get()) i->setEnabled(shown);
  if (Button* b = PlayVideoButton.get()) b->setEnabled(shown);
}

}  // namespace economy
