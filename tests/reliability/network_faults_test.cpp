// Every request of the game against a loopback server that misbehaves: it answers after
// the client has given up, drops the connection, answers 500 (with the body of a success,
// so that applying it would show), answers garbage, or answers 10 MB. Each request must
// end with its screen's failure behaviour and a log line, apply nothing (also not the
// late answer), not be sent again and again, and leave the player's coins, props, best
// scores and saved game as they were. A control run without a fault shows that each
// request, answered well, does change what the failure must leave alone. And no frame of
// the game waits for the network.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "online/fb_controller.h"
#include "online/rank_panel.h"
#include "persistence/game_data_manager.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/object.h"
#include "platform/preferences.h"
#include "profile_server/promotion_demo.h"
#include "promotion/parse_xml.h"
#include "shell/main_screen.h"
#include "shell/message_banner.h"
#include "support/game_fixture.h"
#include "support/gif_writer.h"
#include "support/loopback_server.h"

namespace {

using online::fbController;
using testing_support::LoopbackServer;
using Reply = LoopbackServer::Reply;

enum class Fault { none, late, reset, error500, garbage, huge };

const char* Name(Fault f) {
  switch (f) {
    case Fault::none: return "no fault";
    case Fault::late: return "an answer after the client's timeout";
    case Fault::reset: return "a dropped connection";
    case Fault::error500: return "500";
    case Fault::garbage: return "garbage";
    case Fault::huge: return "10 MB";
  }
  return "";
}

// The client gives up after 0.3 s here; a late answer comes half a second after that.
constexpr long kTimeoutMs = 300;
constexpr double kLateSeconds = 0.8;

enum class Request { match, gameRecord, uploads, leaderboard, picture, catalogue, cataloguePictures, gif };
const Request kRequests[] = {Request::match,   Request::gameRecord, Request::uploads,           Request::leaderboard,
                             Request::picture, Request::catalogue,  Request::cataloguePictures, Request::gif};

const char* Name(Request r) {
  switch (r) {
    case Request::match: return "the match";
    case Request::gameRecord: return "the game record";
    case Request::uploads: return "the uploads";
    case Request::leaderboard: return "the leaderboard";
    case Request::picture: return "the profile picture";
    case Request::catalogue: return "the promotion catalogue";
    case Request::cataloguePictures: return "the catalogue pictures";
    case Request::gif: return "the GIF";
  }
  return "";
}

constexpr const char* kPackage = "com.example.othergame";
const char* const kBelongings[] = {"MyCoins", "currentCountScissor", "currentCountReset", "bestscore_classic",
                                   "bestscore_plus", "BestForClasses", "playTimes", "GameDataForClasses",
                                   "lastMoveDataForClasses", "Key_Date"};

class NetworkFaultsTest : public testing_support::GameTest {
 protected:
  std::mutex logMutex;
  std::vector<std::string> problems;  // warnings and errors logged
  const long savedConnect = platform::net::Http().options().connectTimeoutMs;
  const long savedTotal = platform::net::Http().options().totalTimeoutMs;
  const std::string png = profile_server::DemoIconPng(profile_server::DemoGames().at(0));
  // After what its handlers read: its threads answer until it is destroyed, first.
  std::unique_ptr<LoopbackServer> serverPtr = std::make_unique<LoopbackServer>();
  LoopbackServer& server() { return *serverPtr; }

  // Warnings and errors, and the upload's own failure line.
  static void observe(std::string_view level, std::string_view message, void* self) {
    if (level != "warning" && level != "error" && level != "warn" && message.find("失败") == std::string_view::npos)
      return;
    auto* me = static_cast<NetworkFaultsTest*>(self);
    std::lock_guard lock(me->logMutex);
    me->problems.emplace_back(message);
  }

  void SetUp() override {
    configure = [this](platform::Settings& s) {
      s.profileServer = server().url();
      s.promotionMediaBase = server().url() + "/promotion/";
      s.catalogueUrl = server().url() + "/promotion/V2/GameAndroid.xml";
    };
    platform::net::Http().setTimeouts(kTimeoutMs, kTimeoutMs);
    platform::log::setObserver(&NetworkFaultsTest::observe, this);
  }
  void TearDown() override {
    platform::log::setObserver(nullptr, nullptr);
    platform::net::Http().setTimeouts(savedConnect, savedTotal);
  }

  platform::Preferences& prefs() { return runtime().prefs(); }

  // ---- the server's good answers ------------------------------------------------------

  static std::string Success(const std::string& data) { return R"({"head":{"msg":"success"},"data":)" + data + "}"; }
  Reply goodAnswer(const std::string& path) {
    if (path == "/third") return {200, Success(R"({"user":{"user_id":"77","coin":"100"}})")};
    // The record is below the player's own: the merge uploads the coins and the bests and
    // changes nothing here.
    if (path == "/user/b2msg")
      return {200, Success(R"({"high_classic":10,"high_plus":0,"high_bomb":0,"high_timer":0,"play_times":3})")};
    if (path == "/userupdate" || path == "/b2update") return {200, Success("{}")};
    if (path == "/rank/b2rank") return {200, Success(R"([{"rank":1,"user_name":"Zed","score":900}])")};
    if (path == "/picture/ann-1.png" || path.find("/promotion/icons/") == 0 || path.find("/promotion/banners/") == 0)
      return {200, png, "image/png"};
    if (path == "/promotion/V2/GameAndroid.xml")
      return {200, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<giftList><game><packagename>") + kPackage +
                       "</packagename><title>Other</title><icon_imagePath>icons/other.png</icon_imagePath>"
                       "<icon_bannerPath>banners/other.png</icon_bannerPath><icon_gifPath>gifs/other.gif</icon_gifPath>"
                       "</game></giftList>\n",
              "application/xml"};
    if (path == "/promotion/gifs/other.gif") {
      testing_support::GifPicture picture;
      picture.width = picture.height = 2;
      picture.palette = {{0, 0, 0}, {255, 255, 255}};
      picture.frames = {{0, 0, 2, 2, {0, 1, 1, 0}}, {0, 0, 2, 2, {1, 0, 0, 1}}};
      auto bytes = testing_support::WriteGif(picture);
      return {200, std::string(bytes.begin(), bytes.end()), "image/gif"};
    }
    return {404, "not found", "text/plain"};
  }
  void serveEverything() {
    for (const char* path : {"/third", "/userupdate", "/b2update"})
      server().onPost(path, [this, p = std::string(path)](const LoopbackServer::Received&) { return goodAnswer(p); });
    for (const char* path : {"/user/b2msg", "/rank/b2rank", "/picture/ann-1.png", "/promotion/V2/GameAndroid.xml",
                             "/promotion/icons/other.png", "/promotion/banners/other.png", "/promotion/gifs/other.gif"})
      server().onGet(path, [this, p = std::string(path)](const LoopbackServer::Received&) { return goodAnswer(p); });
  }
  void breakPath(const std::string& method, const std::string& path, Fault fault) {
    Reply good = goodAnswer(path);
    auto answer = [&](Reply reply) {
      auto handler = [reply](const LoopbackServer::Received&) { return reply; };
      method == "POST" ? server().onPost(path, handler) : server().onGet(path, handler);
    };
    switch (fault) {
      case Fault::none: break;
      case Fault::late: server().stall(path, kLateSeconds); break;
      case Fault::reset: server().closeOn(path); break;
      case Fault::error500: answer({500, good.body, good.contentType}); break;
      case Fault::garbage: answer({200, "\x89<<garbage {\"head\": \x01\x02 not what was asked", good.contentType}); break;
      case Fault::huge: answer({200, good.body + std::string(10 * 1024 * 1024, ' '), good.contentType}); break;
    }
  }
  // The paths a request case breaks.
  // Words one of the failure's log lines holds (the client's line names the path).
  static std::vector<std::string> LogWords(Request r) {
    switch (r) {
      case Request::match: return {"/third", "match"};
      case Request::gameRecord: return {"/user/b2msg", "game record"};
      case Request::uploads: return {"/userupdate", "/b2update", "上传"};
      case Request::leaderboard: return {"/rank/b2rank", "leaderboard"};
      case Request::picture: return {"/picture/", "profile picture"};
      case Request::catalogue: return {"GameAndroid.xml", "catalogue"};
      case Request::cataloguePictures: return {"/promotion/icons/", "/promotion/banners/", "promotion picture", "icon of"};
      case Request::gif: return {"/promotion/gifs/", "GIF"};
    }
    return {};
  }
  static std::vector<std::pair<std::string, std::string>> Paths(Request r) {
    switch (r) {
      case Request::match: return {{"POST", "/third"}};
      case Request::gameRecord: return {{"GET", "/user/b2msg"}};
      case Request::uploads: return {{"POST", "/userupdate"}, {"POST", "/b2update"}};
      case Request::leaderboard: return {{"GET", "/rank/b2rank"}};
      case Request::picture: return {{"GET", "/picture/ann-1.png"}};
      case Request::catalogue: return {{"GET", "/promotion/V2/GameAndroid.xml"}};
      case Request::cataloguePictures: return {{"GET", "/promotion/icons/other.png"}, {"GET", "/promotion/banners/other.png"}};
      case Request::gif: return {{"GET", "/promotion/gifs/other.gif"}};
    }
    return {};
  }
  size_t mark = 0;  // requests before the run under test
  // Starts the count of the run under test once the game before it has stopped. What that
  // game sent must have reached the server first: on a loaded machine its requests could
  // arrive late and be counted as this run's.
  void startCounting() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (platform::net::Http().inFlight() > 0 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mark = server().receivedCount();
  }
  int sent(const std::string& path) {
    auto all = server().received();
    int n = 0;
    for (size_t i = mark; i < all.size(); ++i) n += all[i].path == path;
    return n;
  }

  // ---- a player and a run -------------------------------------------------------------

  // A fresh data folder with a player who owns coins, props, best scores and a saved
  // classic game; logged in (restored at start-up) unless the case logs in itself.
  // Returns what the player owns, as stored before the game starts again.
  std::map<std::string, platform::Preferences::Value> freshPlayer(bool loggedIn) {
    game.reset();
    std::filesystem::remove_all(dir.path() + "/data");
    launch();
    auto doc = persistence::GameDataManager::NewDocument();
    doc.root().child("currentScore").setAttribute("score", "120");
    auto cell = doc.root().appendChild("block");
    cell.setAttribute("row", "4");
    cell.setAttribute("col", "4");
    cell.appendChild("Type").setAttribute("t", "2");
    auto& p = prefs();
    p.setInt("protoAccept", 1);
    p.setInt("MyCoins", 500);
    p.setInt("currentCountScissor", 4);
    p.setInt("currentCountReset", 6);
    p.setInt("bestscore_classic", 1234);
    p.setInt("bestscore_plus", 50);
    p.setString("BestForClasses", "1234");
    p.setInt("playTimes", 3);
    p.setString("GameDataForClasses", doc.text());
    p.setString("lastMoveDataForClasses", doc.text());
    p.setString("Key_Date", "classic");
    if (loggedIn) {
      p.setString("facebookID", "ann-1");
      p.setString("fbUserName", "Ann");
    }
    auto owned = belongings();
    // The player comes back to the game: the login is restored as it starts.
    game.reset();
    startCounting();
    {
      std::lock_guard lock(logMutex);
      problems.clear();
    }
    launch();
    return owned;
  }
  std::map<std::string, platform::Preferences::Value> belongings() {
    std::map<std::string, platform::Preferences::Value> out;
    auto all = prefs().all();
    for (const char* key : kBelongings)
      if (auto it = all.find(key); it != all.end()) out.emplace(key, it->second);
    return out;
  }
  platform::Object* find(const std::string& name) { return runtime().root().findDeep(name); }
  std::string banner() { return shell::MessageBanner::instance ? shell::MessageBanner::instance->text() : ""; }

  // Leads the game to send the request of `r` (the launch itself sends the match of a
  // restored login and the catalogue), and lets it finish, late answers included.
  void trigger(Request r, Fault fault) {
    startMenu();
    frames(3);
    if (r == Request::leaderboard) run("tap btn_rank\n");
    if (r == Request::picture) {
      social->setLoginSucceeds("ann-1");
      social->setGraphAnswer(R"({"id":"ann-1","name":"Ann","picture":{"data":{"url":")" + server().url() +
                             R"(/picture/ann-1.png"}}})");
      run("tap btn_facebook\n");
    }
    frames(10);
    if (fault != Fault::late) return;
    // The late answer comes now, and must change nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(int(kLateSeconds * 1000)));
    frames(10);
  }

  // With `works` the good answer was applied; otherwise the failure behaviour holds.
  void check(Request r, Fault fault) {
    const bool works = fault == Fault::none;
    fbController& account = *fbController::instance;
    switch (r) {
      case Request::match: {
        EXPECT_EQ(account.serverID, works ? "77" : "");
        EXPECT_FALSE(account.isLoading);
        platform::Object* spinner = find("loadingSymbol");
        EXPECT_TRUE(spinner && !spinner->activeSelf()) << "the menu's loading symbol is hidden";
        EXPECT_EQ(sent("/user/b2msg"), works ? 1 : 0);
        // No answer: the banner; an answer that is no success: a silent stop.
        if (!works && fault != Fault::garbage) {
          EXPECT_NE(banner().find("check your network"), std::string::npos) << banner();
        }
        break;
      }
      case Request::gameRecord:
        // The merge of a record uploads what is higher here.
        EXPECT_EQ(sent("/userupdate") + sent("/b2update"), works ? 2 : 0);
        break;
      case Request::uploads:
        EXPECT_EQ(sent("/userupdate"), 1) << "sent once, not retried";
        EXPECT_EQ(sent("/b2update"), 1);
        break;
      case Request::leaderboard: {
        platform::Object* screen = find("RankScreen");
        auto* panel = screen ? screen->getInChildren<online::RankPanel>(true) : nullptr;
        ASSERT_NE(panel, nullptr);
        const auto& reply = panel->currentJsonData;
        EXPECT_EQ(reply.is_object() && reply.contains("data") ? reply["data"].size() : 0u, works ? 1u : 0u);
        platform::Object* spinner = panel->loadingSymbol.get();
        EXPECT_TRUE(!spinner || !spinner->activeSelf()) << "the leaderboard's loading symbol is hidden";
        break;
      }
      case Request::picture:
        EXPECT_FALSE(account.isLogging) << "the login ended";
        EXPECT_TRUE(account.isFacebookState);
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/data/ann-1.png"), works);
        EXPECT_EQ(account.spriteFromRequest.empty(), !works);
        break;
      case Request::catalogue: {
        auto* catalogue = promotion::ParseXML::Find();
        ASSERT_NE(catalogue, nullptr);
        EXPECT_EQ(catalogue->GetDicXMLCount(), works ? 1 : 0);
        EXPECT_EQ(sent("/promotion/icons/other.png") > 0, works);
        break;
      }
      case Request::cataloguePictures: {
        auto* catalogue = promotion::ParseXML::Find();
        ASSERT_NE(catalogue, nullptr);
        EXPECT_EQ(catalogue->GetSprite(std::string(kPackage) + "icon_imagePath").has_value(), works);
        EXPECT_EQ(catalogue->GetSprite(std::string(kPackage) + "icon_bannerPath").has_value(), works);
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/data/" + kPackage + "/ImageData.bytes"), works);
        break;
      }
      case Request::gif:
        EXPECT_EQ(prefs().getInt(std::string("saveHomeAd_") + kPackage, 0), works ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/data/" + kPackage + "/gifData.bytes"), works);
        break;
    }
  }
};

class EveryFault : public NetworkFaultsTest, public ::testing::WithParamInterface<Request> {};

TEST_P(EveryFault, EndsInTheFailureBehaviourAndKeepsWhatThePlayerOwns) {
  const Request r = GetParam();
  for (Fault fault : {Fault::none, Fault::late, Fault::reset, Fault::error500, Fault::garbage, Fault::huge}) {
    SCOPED_TRACE(std::string(Name(r)) + " with " + Name(fault));
    game.reset();
    serverPtr = std::make_unique<LoopbackServer>();
    serveEverything();
    for (auto& [method, path] : Paths(r)) breakPath(method, path, fault);
    const auto owned = freshPlayer(r != Request::picture);
    trigger(r, fault);
    check(r, fault);
    for (auto& [method, path] : Paths(r)) {
      EXPECT_GE(sent(path), 1) << path << " was asked";
      EXPECT_LE(sent(path), 2) << path << " is not asked again and again";
    }
    if (fault == Fault::none) continue;

    std::lock_guard lock(logMutex);
    bool logged = false;
    for (auto& line : problems)
      for (auto& word : LogWords(r)) logged = logged || line.find(word) != std::string::npos;
    EXPECT_TRUE(logged) << "a failed request leaves a log line";
    EXPECT_EQ(belongings(), owned) << "the player's coins, props, best scores and saved game survive";
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, EveryFault, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<Request>& info) {
                           std::string name = Name(info.param);
                           std::string out;
                           bool upper = true;
                           for (char c : name.substr(name.find(' ') + 1)) {
                             if (c == ' ' || c == '\'') {
                               upper = true;
                               continue;
                             }
                             out += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
                             upper = false;
                           }
                           return out;
                         });

// With the headless wait off, as in the window: while every request of the game hangs on
// a slow server, frames go on at their own pace, and the answers are applied once when
// they come.
TEST_F(NetworkFaultsTest, NoFrameWaitsForTheNetwork) {
  constexpr double kSlow = 1.5;
  platform::net::Http().setTimeouts(5000, 5000);
  serveEverything();
  freshPlayer(true);
  for (const char* path : {"/third", "/user/b2msg", "/rank/b2rank", "/promotion/V2/GameAndroid.xml"})
    server().stall(path, kSlow);
  game.reset();
  startCounting();
  launch();
  runtime().setWaitForWorkers(false);
  startMenu();
  run("tap btn_rank\n");

  double slowest = 0;
  int frames = 0;
  const auto began = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - began < std::chrono::duration<double>(kSlow * 0.8)) {
    ASSERT_GT(platform::net::Http().inFlight(), 0u) << "the requests are still out";
    const auto start = std::chrono::steady_clock::now();
    runtime().step(1.0f / 60);
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ++frames;
  }
  EXPECT_LT(slowest, kSlow / 3) << "a frame waited for the network";
  EXPECT_GT(frames, 10);

  // The answers land in later frames, each applied once.
  for (int i = 0; i < 600 && (platform::net::Http().inFlight() > 0 || sent("/userupdate") + sent("/b2update") < 2); ++i) {
    runtime().step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 30; ++i) runtime().step(1.0f / 60);
  EXPECT_EQ(fbController::instance->serverID, "77");
  EXPECT_EQ(sent("/third"), 1);
  EXPECT_EQ(sent("/user/b2msg"), 1) << "the match's answer was applied once";
  EXPECT_EQ(sent("/userupdate"), 1) << "the record was merged once";
  EXPECT_EQ(sent("/b2update"), 1);
  auto* catalogue = promotion::ParseXML::Find();
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(catalogue->GetDicXMLCount(), 1);
  platform::Object* screen = find("RankScreen");
  auto* panel = screen ? screen->getInChildren<online::RankPanel>(true) : nullptr;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->currentJsonData["data"].size(), 1u);
}

}  // namespace
