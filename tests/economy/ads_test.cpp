// Adverts through the headless game with the controllable ad network: video rewards and
// what happens when no video is ready or the player closes it early, the interstitial
// reload limit, the game-over and banner pacing, and rewards delivered on the ad
// network's own thread.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "board/game_play.h"
#include "economy/ads_manager.h"
#include "economy/play_ad_video.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/object.h"
#include "shell/game_controller.h"
#include "shell/message_banner.h"
#include "shell/video_passes.h"
#include "support/game_fixture.h"

using economy::adsManager;
using platform::AdFormat;
namespace ad_event = platform::ad_event;
namespace keys = persistence::keys;

namespace {

class AdsTest : public testing_support::GameTest {
 protected:
  // A player who accepted the terms long ago, on the main menu.
  void openMenu() {
    persistence::Set(keys::protoAccept, 1);
    persistence::Set(keys::Classic_playedBefore, 1);
    run("spawn MainScreen\nwait 0.3\n");
  }
  void tap(const std::string& path) { run("tap " + path + "\nwait 0.7\n"); }
  bool active(const std::string& path) { return run("print active " + path + "\n") == "true\n"; }
  std::string message() { return shell::MessageBanner::instance ? shell::MessageBanner::instance->text() : ""; }
  bool bombPass() { return shell::VideoPasses::instance && shell::VideoPasses::instance->isInTrail_Bomb; }

  void openShop() {
    platform::Object* shop = runtime().root().find("Shop");
    ASSERT_NE(shop, nullptr);
    shop->setAsLastSibling();
    shop->setActive(true);
    seconds(0.7f);
  }
  // Ends a game of classic mode as the board does when nothing fits.
  void gameOver() {
    open("classic", "GamePlay");
    seconds(1.0f);
    board::GamePlay& play = *board::GamePlay::instance;
    play.StartRoutine(play.LoadGameOver("No Space to fit any block!"));
  }
};

TEST_F(AdsTest, WithoutAVideoTheTipSaysSoAndAWatchedVideoOpensBombModeForTheRun) {
  openMenu();
  tap("LockedBomb");
  tap("btn_videoBomb");
  EXPECT_EQ(message(), "Video has no load yet!");
  EXPECT_EQ(ads->count("showRewardedVideo"), 0);
  EXPECT_TRUE(active("LockedBomb"));
  EXPECT_FALSE(bombPass());

  ads->setRewardedVideoReady(true);
  tap("btn_videoBomb");
  EXPECT_EQ(ads->count("showRewardedVideo"), 1);
  EXPECT_TRUE(active("LockedBomb")) << "nothing before the video has ended";
  ads->finishVideo();
  frames(1);
  EXPECT_TRUE(bombPass());
  EXPECT_FALSE(active("LockedBomb"));
  EXPECT_FALSE(active("lockedBombTip"));
  EXPECT_EQ(ads->count("loadRewardedVideo"), 2) << "the next video loads when this one closes";

  run("spawn MainScreen\nwait 0.3\n");  // home again later in the run
  EXPECT_FALSE(active("LockedBomb"));
  launch();
  openMenu();
  EXPECT_TRUE(active("LockedBomb")) << "the pass ends with the run";
}

TEST_F(AdsTest, AVideoClosedBeforeItsEndGrantsNothingAndTheNextOneWorks) {
  openShop();
  const int before = persistence::Get(keys::currentCountReset);
  ads->setRewardedVideoReady(true);
  tap("btn_freeReset");
  ads->closeVideo();
  frames(2);
  EXPECT_EQ(persistence::Get(keys::currentCountReset), before);
  EXPECT_EQ(persistence::Get(keys::videoTimesFree), 5);
  EXPECT_EQ(ads->count("loadRewardedVideo"), 2);

  ads->setRewardedVideoReady(true);  // the reload has come in
  tap("btn_freeReset");
  EXPECT_EQ(ads->count("showRewardedVideo"), 2);
  ads->finishVideo();
  frames(2);
  EXPECT_EQ(persistence::Get(keys::currentCountReset), before + 1);
  EXPECT_EQ(persistence::Get(keys::videoTimesFree), 4);
}

TEST_F(AdsTest, NineInterstitialLoadFailuresInARowCauseEightReloads) {
  ASSERT_EQ(ads->count("loadInterstitial"), 1) << "one is loaded at start";
  for (int i = 0; i < 9; ++i) std::thread([&] { ads->deliver(AdFormat::interstitial, ad_event::kFailedToLoad); }).join();
  EXPECT_EQ(ads->count("loadInterstitial"), 1 + 8);
  EXPECT_EQ(adsManager::instance->reLoadTime, 8);

  adsManager::instance->showInterstitial();  // none is ready: a load starts, nothing shows
  EXPECT_EQ(ads->count("loadInterstitial"), 10);
  EXPECT_EQ(ads->count("showInterstitial"), 0);
  ads->closeInterstitial();  // a closed one is always followed by the next
  EXPECT_EQ(ads->count("loadInterstitial"), 11);
}

// The game-over card is seen whole, count-up and all: what follows a game over (the rating
// prompt after the first one, an interstitial after the others) waits until the player
// leaves the card, however long that takes, and comes once.
TEST_F(AdsTest, WhatFollowsAGameOverWaitsUntilThePlayerLeavesTheCard) {
  auto rating = [&] {
    platform::Object* p = runtime().root().find("ResUs");
    return p && p->activeInHierarchy();
  };
  ads->setInterstitialReady(true);
  gameOver();
  seconds(20.0f);
  EXPECT_EQ(persistence::Get(keys::Key_GameOverCount), 1);
  EXPECT_FALSE(rating()) << "the card of the first game over stays in front";
  tap("Card/btn_home");
  seconds(0.5f);
  EXPECT_TRUE(rating()) << "the first game over asks for a rating once the player goes home";
  EXPECT_EQ(ads->count("showInterstitial"), 0);
  tap("ResUs/card/header/btn_close");

  struct Case { const char* button; };
  for (const Case& c : {Case{"Card/btn_retry"}, Case{"Card/btn_close"}}) {
    SCOPED_TRACE(c.button);
    ads->setInterstitialReady(true);
    const int before = ads->count("showInterstitial");
    gameOver();
    seconds(20.0f);
    EXPECT_EQ(ads->count("showInterstitial"), before) << "no advert over the card";
    tap(c.button);
    frames(2);
    EXPECT_EQ(ads->count("showInterstitial"), before + 1);
    seconds(3.0f);
    EXPECT_EQ(ads->count("showInterstitial"), before + 1) << "one advert per game over";
    ads->closeInterstitial();
    frames(2);
  }
}

TEST_F(AdsTest, TheBannerShowsWhileAGameRunsAndGoesWithItsResult) {
  openMenu();
  EXPECT_FALSE(ads->bannerShowing());
  tap("btn_classic");
  EXPECT_TRUE(ads->bannerShowing());
  EXPECT_EQ(ads->count("showBanner desktop-banner defaultBanner"), 1);

  board::GamePlay& play = *board::GamePlay::instance;
  play.StartRoutine(play.LoadGameOver("No Space to fit any block!"));
  seconds(3.5f);
  EXPECT_FALSE(ads->bannerShowing()) << "the game-over screen shows its result";
  tap("Card/btn_retry");
  EXPECT_TRUE(ads->bannerShowing());
  seconds(0.5f);
  shell::GameController::instance->OnHomeButtonPressed();
  EXPECT_FALSE(ads->bannerShowing()) << "leaving the game";
}

// The network may report a reward on its own thread; each reward of the game only queues
// its grant, which runs on the main thread with the next frame.
TEST_F(AdsTest, RewardsFromTheAdThreadAreGrantedOnTheMainThread) {
  struct Case {
    const char* widget;
    bool inShop;
    std::function<int()> granted;
  };
  const Case cases[] = {
      {"btn_videoBomb", false, [this] { return int(bombPass()); }},
      {"btn_videoSur", false, [] { return int(shell::VideoPasses::instance->isInTrail_Sur); }},
      {"btn_freeReset", true, [] { return persistence::Get(keys::currentCountReset); }},
      {"btn_freeScissor", true, [] { return persistence::Get(keys::currentCountScissor); }},
  };
  for (const Case& c : cases) {
    launch();
    if (c.inShop) {
      openShop();
    } else {
      openMenu();
      tap(std::string(c.widget) == "btn_videoBomb" ? "LockedBomb" : "LockedTime");
    }
    const int before = c.granted();
    ads->setRewardedVideoReady(true);
    tap(c.widget);
    const std::thread::id adThread = ads->finishVideo();
    EXPECT_NE(adThread, std::this_thread::get_id());
    EXPECT_EQ(c.granted(), before) << c.widget << ": granted on the ad thread";
    EXPECT_GE(runtime().dispatcher().pending(), 1u) << c.widget;
    frames(1);
    EXPECT_EQ(c.granted(), before + 1) << c.widget;
  }
}

// The desktop stand-in with its own thread: a video takes a moment to load, covers the
// screen, and rewards only when its countdown has run out.
TEST_F(AdsTest, TheDesktopStandInLoadsCoversTheScreenAndRewardsOnlyAfterTheCountdown) {
  ads = nullptr;  // every launch from now on gets the stand-in
  launch();
  openMenu();
  tap("LockedBomb");
  tap("btn_videoBomb");
  EXPECT_EQ(message(), "Video has no load yet!") << "still loading";

  seconds(1.0f);
  tap("btn_videoBomb");
  ASSERT_TRUE(active("AdNetwork/RewardedVideo"));
  seconds(4.0f);  // 4.7 s of the 5 s video have played
  EXPECT_EQ(run("print text countdown/txt_countdown\n"), "1\n");
  frames(2);
  EXPECT_FALSE(bombPass());
  seconds(0.4f);
  // The reward comes from the stand-in's thread and is granted with a following frame.
  for (int i = 0; i < 200 && !bombPass(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frames(1);
  }
  EXPECT_TRUE(bombPass());
  tap("RewardedVideo/btn_closeAd");
  EXPECT_EQ(runtime().root().findDeep("RewardedVideo"), nullptr);

  seconds(2.0f);  // the interstitial loaded at start; this shows it
  adsManager::instance->showInterstitial();
  frames(1);
  EXPECT_TRUE(active("AdNetwork/Interstitial"));
  tap("Interstitial/btn_closeAd");
  EXPECT_EQ(runtime().root().findDeep("Interstitial"), nullptr);
}

TEST_F(AdsTest, AFreshInstallationSwitchesMusicOffOnceAndStartsTheAnalytics) {
  EXPECT_EQ(persistence::Get(keys::ds), 1);
  EXPECT_EQ(persistence::Get(keys::isMusicEnabled), 1);
  persistence::Set(keys::isMusicEnabled, 0);  // the player switched music on
  launch();
  EXPECT_EQ(persistence::Get(keys::isMusicEnabled), 0);

  std::ifstream in(dir.path() + "/data/analytics.jsonl");
  std::stringstream lines;
  lines << in.rdbuf();
  const std::string text = lines.str();
  const std::string pair = R"("event":"start","label":"App Store")";
  int starts = 0;
  for (size_t at = text.find(pair); at != std::string::npos; at = text.find(pair, at + 1)) ++starts;
  EXPECT_EQ(starts, 3 * 2) << "three pairs of starts in each of the two runs";
  EXPECT_NE(text.find(R"("event":"levelStart","label":"LevelBeginGame")"), std::string::npos);
  EXPECT_NE(text.find(R"("event":"pageBegin","label":"玩家在线时长")"), std::string::npos);
}

}  // namespace
