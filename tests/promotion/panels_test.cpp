// The promotion panels in the whole headless game, against a real HTTP server on
// 127.0.0.1 serving a catalogue and its icons: the more-games grid, a tile's tap, the home
// promotion on the main menu (icon kept on the device, the fade loop, the entry it picks),
// the store link's ordered and random picks, and the scrolling description of the rating
// prompt's promotion areas on a small layout of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "economy/play_ad_video.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/component_registry.h"
#include "platform/image_codec.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services/fake_store.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "promotion/gif_cache.h"
#include "promotion/home_app_ad.h"
#include "promotion/more_game_panel.h"
#include "promotion/new_more_game.h"
#include "promotion/parse_xml.h"
#include "promotion/text_roll.h"
#include "shell/game_config.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"

namespace fs = std::filesystem;
namespace keys = persistence::keys;
using platform::Object;
using platform::Vec2;
using promotion::homeAppAd;
using promotion::newMoreGame;
using promotion::ParseXML;
using testing_support::LoopbackServer;

namespace {

constexpr const char* kMarket = "com.android.vending";

std::string PackageOf(int i) { return "com.studio.game" + std::to_string(10 + i); }
std::string IconPathOf(int i) { return "icons/game" + std::to_string(10 + i) + ".png"; }

// The catalogue as the publisher writes it: one element per game, one child per attribute.
std::string CatalogueXml(int entries) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<giftList>\n";
  for (int i = 0; i < entries; ++i) {
    const std::string n = std::to_string(10 + i);
    xml += "  <gift>\n    <packagename>" + PackageOf(i) + "</packagename>\n    <title>Game " + n +
           "</title>\n    <info>Match colours in game " + n + "</info>\n    <icon_imagePath>" + IconPathOf(i) +
           "</icon_imagePath>\n    <icon_bannerPath>banners/game" + n + ".png</icon_bannerPath>\n" +
           "    <icon_gifPath>gifs/game" + n + ".gif</icon_gifPath>\n  </gift>\n";
  }
  return xml + "</giftList>\n";
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A real PNG of one colour.
std::vector<uint8_t> Png(const fs::path& scratch, uint8_t r, uint8_t g, uint8_t b) {
  platform::Bitmap bitmap(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = bitmap.pixel(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  EXPECT_TRUE(platform::EncodePng(bitmap, scratch.string()));
  return ReadBytes(scratch);
}

class PromotionPanelsTest : public testing_support::GameTest {
 protected:
  LoopbackServer server;
  std::shared_ptr<platform::FakeStore> store = std::make_shared<platform::FakeStore>();
  std::vector<uint8_t> servedIcon;  // every icon and banner the server sends
  std::vector<std::string> logLines;

  // Each test serves its own catalogue before the game starts.
  void SetUp() override {
    auto& registry = platform::ComponentRegistry::instance();
    registry.add<promotion::newMoreGame>("newMoreGame");
    registry.add<promotion::homeAppAd>("homeAppAd");
    registry.add<promotion::MoreGamePanel>("MoreGamePanel");
    registry.add<promotion::mTextRoll>("mTextRoll");
    platform::SetStoreOverride(store);
    platform::log::setObserver(&PromotionPanelsTest::observe, this);
    servedIcon = Png(fs::path(dir.path()) / "served.png", 220, 40, 40);
    configure = [this](platform::Settings& s) {
      s.promotionMediaBase = server.url() + "/media/";
      s.catalogueUrl = server.url() + "/media/V2/GameAndroid.xml";
    };
  }
  void TearDown() override {
    game.reset();
    platform::log::setObserver(nullptr, nullptr);
    platform::SetStoreOverride(nullptr);
  }
  static void observe(std::string_view, std::string_view message, void* self) {
    static_cast<PromotionPanelsTest*>(self)->logLines.emplace_back(message);
  }
  bool logged(std::string_view line) const {
    for (const std::string& l : logLines)
      if (l == line) return true;
    return false;
  }

  // Starts the game with a catalogue of `entries` games, of which `installed` (by index)
  // are on the device, and lets the catalogue arrive.
  void startWith(int entries, const std::vector<int>& installed) {
    std::vector<std::string> packages;
    for (int i : installed) packages.push_back(PackageOf(i));
    store->setInstalled(packages);
    const std::string xml = CatalogueXml(entries);
    server.onGet("/media/V2/GameAndroid.xml", [xml](const LoopbackServer::Received&) {
      return LoopbackServer::Reply{200, xml, "application/xml"};
    });
    for (int i = 0; i < entries; ++i) {
      const std::string n = std::to_string(10 + i);
      for (const std::string& path : {"/media/" + IconPathOf(i), "/media/banners/game" + n + ".png"})
        server.onGet(path, [this](const LoopbackServer::Received&) {
          return LoopbackServer::Reply{200, std::string(servedIcon.begin(), servedIcon.end()), "image/png"};
        });
    }
    launch();
    wireIfMissing();
    persistence::Set(keys::protoAccept, 1);
    persistence::Set(keys::Classic_playedBefore, 1);
    frames(5);
    ASSERT_NE(catalogue(), nullptr);
    ASSERT_EQ(catalogue()->GetDicXMLCount(), entries);
    ASSERT_FALSE(shell::Config().promotionCacheFolder.empty());
  }
  // The app puts the catalogue and the store link on "Canvas" and connects the home
  // promotion; this does the same where a build does not yet.
  void wireIfMissing() {
    Object& canvas = runtime().root();
    if (!ParseXML::Find()) {
      shell::Config().promotionMediaBase = server.url() + "/media/";
      canvas.add<ParseXML>()->XMLUrl = server.url() + "/media/V2/GameAndroid.xml";
    }
    if (!newMoreGame::instance) canvas.add<newMoreGame>();
    if (!ParseXML::onCatalogueRead) promotion::ConnectHomePromotion();
    if (shell::Config().promotionCacheFolder.empty()) shell::Config().promotionCacheFolder = dir.path() + "/data";
  }
  ParseXML* catalogue() { return ParseXML::Find(); }
  fs::path iconFile(const std::string& package) { return fs::path(shell::Config().promotionCacheFolder) / package / "ImageData.bytes"; }
  size_t requestsFor(const std::string& path) {
    size_t n = 0;
    for (const auto& r : server.received())
      if (r.path == path) ++n;
    return n;
  }

  // A finger on the middle of `o`, as a player taps.
  void tapOn(Object& o) {
    Vec2 pixel = runtime().screen().canvasToScreen(o.rect().localToCanvas().apply(o.rect().localRect().center()));
    runtime().input().pointerDown(pixel);
    frames(1);
    runtime().input().pointerUp(pixel);
    frames(1);
  }

  Object* menu() { return runtime().root().findDeep("MainScreen"); }
  Object* panel() { return runtime().root().find("MoreGamePanel"); }
  std::vector<Object*> tiles() {
    std::vector<Object*> out;
    Object* content = panel() ? panel()->find("card/Scroll View/Viewport/Content") : nullptr;
    for (size_t i = 0; content && i < content->childCount(); ++i)
      if (content->child(i)->name() == "item(Clone)") out.push_back(content->child(i));
    return out;
  }
  // True when `sprite` is a picture the server sent (they are all red).
  bool servedPicture(const std::string& sprite) {
    const platform::Sprite* s = sprite.empty() ? nullptr : runtime().sprites().find(sprite);
    return s && s->bitmap && s->bitmap->width == 8 && s->bitmap->pixel(4, 4)[0] == 220;
  }
  float iconAlpha() { return homeAppAd::instance->object().find("mask/Image")->get<platform::Image>()->alpha(); }
  // Runs frames until the home promotion has set itself up (at most two seconds).
  void untilHomeInit() {
    for (int i = 0; i < 120 && !logged("===initGif"); ++i) frames(1);
    ASSERT_TRUE(logged("===initGif"));
  }
};

// --- The more-games panel ---------------------------------------------------------------

TEST_F(PromotionPanelsTest, MoreGamesGridShowsTheGamesNotInstalledThreeARow) {
  struct Case {
    int entries;
    std::vector<int> installed;
    bool scrolls;
    float grown;
  };
  // The height follows all entries (200 per row of three, less 400), the tiles the rest.
  // Without scrolling the viewport and the card fit the rows shown (the layout holds three).
  for (const Case& c : {Case{12, {0, 3, 4, 9}, true, 400}, Case{8, {1, 6}, false, -200},
                        Case{5, {0, 2, 3}, false, -400}}) {
    SCOPED_TRACE(c.entries);
    logLines.clear();
    startWith(c.entries, c.installed);
    startMenu();
    run("tap btn_moreGame\nwait 0.5\n");
    ASSERT_NE(panel(), nullptr);

    Object* content = panel()->find("card/Scroll View/Viewport/Content");
    Object* item = content->find("item");
    const auto& notInstalled = catalogue()->GetDicXMLList_noExist();
    std::vector<Object*> grid = tiles();
    ASSERT_EQ(grid.size(), size_t(c.entries) - c.installed.size());
    for (size_t i = 0; i < grid.size(); ++i) {
      SCOPED_TRACE(i);
      Vec2 expected = item->rect().localPosition() + Vec2{200.0f * float(i % 3), -200.0f * float(i / 3)};
      EXPECT_NEAR(grid[i]->rect().localPosition().x, expected.x, 0.01f);
      EXPECT_NEAR(grid[i]->rect().localPosition().y, expected.y, 0.01f);
      EXPECT_TRUE(grid[i]->activeInHierarchy());
      EXPECT_EQ(grid[i]->find("Text")->get<platform::Text>()->text(),
                catalogue()->GetDataFormDic(notInstalled[i], "title").value_or("?"));
      // The icon is in and no longer clear.
      auto* icon = grid[i]->find("image")->get<platform::Image>();
      EXPECT_TRUE(servedPicture(icon->sprite()));
      EXPECT_FLOAT_EQ(icon->alpha(), 1);
    }
    EXPECT_FALSE(item->activeSelf());
    EXPECT_EQ(panel()->find("card/Scroll View")->get<platform::ScrollView>()->vertical(), c.scrolls);
    EXPECT_FLOAT_EQ(content->rect().sizeDelta().y, 616 + c.grown);  // laid out 616 high
    EXPECT_FALSE(panel()->find("card/txt_empty")->activeSelf());
    if (!c.scrolls) {
      // The card shrank by as much, and its last row ends the same 16 units above the
      // viewport's bottom as the first starts below its top: no empty band under the tiles.
      EXPECT_FLOAT_EQ(panel()->find("card")->rect().size().y, 808 + c.grown);
      const Object* view = panel()->find("card/Scroll View");
      const float viewBottom = view->rect().localToCanvas().apply(view->rect().localRect().min()).y;
      const Object* last = grid.back();
      const float lastBottom = last->rect().localToCanvas().apply(last->rect().localRect().min()).y;
      EXPECT_NEAR(lastBottom - viewBottom, 16, 0.5f);
    }
  }
}

TEST_F(PromotionPanelsTest, TappingATileLogsAndOpensItsListingInThePlayStore) {
  startWith(5, {0});
  startMenu();
  run("tap btn_moreGame\nwait 0.5\n");
  std::vector<Object*> grid = tiles();
  ASSERT_EQ(grid.size(), 4u);

  tapOn(*grid[2]->find("image"));
  const std::string package = catalogue()->GetDicXMLList_noExist()[2];
  EXPECT_TRUE(logged("点击成功：" + package + "/" + kMarket));
  EXPECT_EQ(store->opened(), (std::vector<platform::FakeStore::Opened>{{package, kMarket}}));

  // An empty market is the Play store too.
  panel()->get<promotion::MoreGamePanel>()->OnClick("com.other.game", "");
  EXPECT_EQ(store->opened().back(), (platform::FakeStore::Opened{"com.other.game", kMarket}));

  run("tap card/btn_return\nwait 0.4\n");
  EXPECT_EQ(panel(), nullptr);
}

TEST_F(PromotionPanelsTest, MoreGamesWithEveryGameInstalledShowsTheNote) {
  startWith(3, {0, 1, 2});
  startMenu();
  run("tap btn_moreGame\nwait 0.5\n");
  EXPECT_TRUE(tiles().empty());
  EXPECT_TRUE(panel()->find("card/txt_empty")->activeSelf());
}

// --- The home promotion -------------------------------------------------------------------

TEST_F(PromotionPanelsTest, HomePromotionWithAKeptIconNeedsNoDownloadAndFadesForEver) {
  startWith(4, {0});
  const std::string package = PackageOf(1);  // the first game not installed
  // A green icon on the device; the server's are red.
  fs::create_directories(iconFile(package).parent_path());
  const std::vector<uint8_t> kept = Png(fs::path(dir.path()) / "kept.png", 30, 200, 60);
  std::ofstream(iconFile(package), std::ios::binary).write(reinterpret_cast<const char*>(kept.data()), std::streamsize(kept.size()));
  const size_t prefetched = requestsFor("/media/" + IconPathOf(1));

  startMenu();
  untilHomeInit();
  homeAppAd* home = homeAppAd::instance;
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->packageName(), package);
  frames(3);
  const std::string sprite = home->object().find("mask/Image")->get<platform::Image>()->sprite();
  const platform::Sprite* shown = runtime().sprites().find(sprite);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->bitmap->pixel(4, 4)[1], 200);  // the kept picture
  EXPECT_EQ(ReadBytes(iconFile(package)), kept);

  // Icon for 5 s, 0.5 s to fade, GIF for 5 s, 0.5 s back; again and again.
  struct Moment {
    float at;
    float alpha;
  };
  float now = 0;
  for (Moment m : {Moment{4.8f, 1}, Moment{5.7f, 0}, Moment{10.3f, 0}, Moment{11.2f, 1}, Moment{15.8f, 1},
                   Moment{16.7f, 0}, Moment{22.2f, 1}}) {
    seconds(m.at - now);
    now = m.at;
    EXPECT_NEAR(iconAlpha(), m.alpha, 0.01f) << "at " << m.at << " s";
  }
  EXPECT_EQ(requestsFor("/media/" + IconPathOf(1)), prefetched);  // only the catalogue's pre-fetch
  EXPECT_FLOAT_EQ(home->object().get<platform::FadeGroup>()->alpha(), 1);
}

TEST_F(PromotionPanelsTest, HomePromotionWithoutAKeptIconDownloadsAndKeepsIt) {
  startWith(3, {});
  const std::string package = PackageOf(0);
  ASSERT_FALSE(fs::exists(iconFile(package)));
  const size_t prefetched = requestsFor("/media/" + IconPathOf(0));

  startMenu();
  untilHomeInit();
  frames(5);
  EXPECT_EQ(requestsFor("/media/" + IconPathOf(0)), prefetched + 1);
  EXPECT_EQ(ReadBytes(iconFile(package)), servedIcon);
  const std::string sprite = homeAppAd::instance->object().find("mask/Image")->get<platform::Image>()->sprite();
  ASSERT_NE(runtime().sprites().find(sprite), nullptr);
  EXPECT_EQ(runtime().sprites().find(sprite)->bitmap->pixel(4, 4)[0], 220);
}

TEST_F(PromotionPanelsTest, HomePromotionWithEveryGameInstalledShowsTheSecondAndOpensIt) {
  startWith(3, {0, 1, 2});
  startMenu();
  untilHomeInit();
  frames(30);  // icon in, tile faded in
  homeAppAd* home = homeAppAd::instance;
  EXPECT_EQ(home->packageName(), catalogue()->GetDicXMLList()[1]);

  tapOn(home->object());
  EXPECT_EQ(store->opened(), (std::vector<platform::FakeStore::Opened>{{PackageOf(1), kMarket}}));
}

TEST_F(PromotionPanelsTest, HomePromotionStaysClearWithoutACatalogue) {
  startWith(0, {});
  startMenu();
  seconds(1);
  ASSERT_NE(homeAppAd::instance, nullptr);
  EXPECT_TRUE(homeAppAd::instance->packageName().empty());
  EXPECT_FLOAT_EQ(homeAppAd::instance->object().get<platform::FadeGroup>()->alpha(), 0);
  tapOn(homeAppAd::instance->object());
  EXPECT_TRUE(store->opened().empty());
}

// --- The store link -------------------------------------------------------------------

TEST_F(PromotionPanelsTest, StoreLinkPicksInOrderOrAtRandom) {
  startWith(3, {2});
  ASSERT_NE(newMoreGame::instance.get(), nullptr);
  newMoreGame& link = *newMoreGame::instance;
  Object* area = Object::Create("area", &runtime().root());
  auto* image = Object::Create("image", area)->add<platform::Image>();
  auto* title = Object::Create("title", area)->add<platform::Text>();
  int pictures = 0;

  link.IsRandomShow = false;
  link.NoRandomNumber = 0;
  const auto& list = catalogue()->GetDicXMLList();
  for (int expected : {0, 1, 2, 0}) {
    std::string picked = link.ShowOneAdInfo(image, title, [&] { ++pictures; });
    frames(3);
    EXPECT_EQ(picked, list[size_t(expected)]);
    EXPECT_EQ(title->text(), catalogue()->GetDataFormDic(picked, "title").value_or("?"));
    EXPECT_TRUE(servedPicture(image->sprite()));
  }
  EXPECT_EQ(pictures, 4);

  // Random picks come from the whole list, the installed game included.
  link.IsRandomShow = true;
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) seen.insert(link.ShowOneAdInfo(image, title));
  EXPECT_EQ(seen, (std::set<std::string>(list.begin(), list.end())));
}

// --- The scrolling description ---------------------------------------------------------

// Three promotion areas as the rating prompt lays them out: the text is 1000 units long in
// a 400-unit window, so it runs through in 300 frames.
std::string AreaJson(const std::string& name, bool rolling) {
  return R"({"name": ")" + name + R"(", "rect": {"size": [600, 200]}, "children": [
    {"name": "BoxBG", "children": [
      {"name": "Image", "components": [{"type": "Image", "sprite": "ui/white"}, {"type": "FadeGroup"}]},
      {"name": "ShowGif", "components": [{"type": "Image", "sprite": "ui/white"}, {"type": "FadeGroup"}]}]},
    {"name": "InfoBox", "rect": {"size": [400, 40]},
     "components": [{"type": "Mask"}, {"type": "ScrollView", "content": {"ref": "areas/)" + name +
         R"(/InfoBox/Info"}, "horizontal": true, "vertical": false}],
     "children": [{"name": "Info", "rect": {"anchor": "left", "pivot": [0, 0.5], "size": [1000, 40]},
                   "components": [{"type": "Text", "text": "A long description"}]}]},
    {"name": "TextRoll", "active": )" + (rolling ? "true" : "false") + R"(, "components": [{"type": "mTextRoll"}]}]})";
}

class TextRollTest : public PromotionPanelsTest {
 protected:
  Object* prompt = nullptr;
  void SetUp() override {
    PromotionPanelsTest::SetUp();
    launch();
    wireIfMissing();
    runtime().layouts().addText("UIScreens/ResUs", R"({"name": "ResUs", "children": [
        {"name": "btn_quit", "components": [{"type": "Image", "sprite": "ui/white"}]},
        {"name": "areas", "children": [)" + AreaJson("PopularizeArea", true) + "," +
                                                      AreaJson("PopularizeArea_second", false) + "," +
                                                      AreaJson("PopularizeArea_third", false) + "]}]}");
  }
  void open(bool quitShown, bool rated) {
    economy::PlayADVideo::_instance->isFirstRate = !rated;
    prompt = runtime().layouts().instantiate("UIScreens/ResUs", &runtime().root());
    prompt->find("btn_quit")->setActive(quitShown);
    frames(1);
  }
  Object* area(const char* name) { return prompt->find(std::string("areas/") + name); }
  bool rolling(const char* name) { return area(name)->find("TextRoll")->activeSelf(); }
  float textX(const char* name) { return area(name)->find("InfoBox/Info")->rect().anchoredPosition().x; }
  float scrolled(const char* name) {
    return area(name)->find("InfoBox")->get<platform::ScrollView>()->normalizedPosition().x;
  }
  float alpha(const char* name, const char* part) {
    return area(name)->find(std::string("BoxBG/") + part)->get<platform::FadeGroup>()->alpha();
  }
};

TEST_F(TextRollTest, TextMovesTwoUnitsAFrameWhileTheAreaShowsItsGif) {
  open(false, false);
  EXPECT_FLOAT_EQ(alpha("PopularizeArea", "Image"), 0);
  EXPECT_FLOAT_EQ(alpha("PopularizeArea", "ShowGif"), 1);
  const float start = textX("PopularizeArea");
  frames(10);
  EXPECT_NEAR(textX("PopularizeArea"), start - 20, 0.01f);
  EXPECT_FLOAT_EQ(textX("PopularizeArea_second"), 0);  // not rolling
}

TEST_F(TextRollTest, RunThroughHandsOverOnlyWhenThePromptShowsThreeAreas) {
  struct Case {
    bool quitShown, rated, handsOver;
  };
  for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "quit " << c.quitShown << " rated " << c.rated);
    open(c.quitShown, c.rated);
    frames(295);
    EXPECT_GT(scrolled("PopularizeArea"), 0.95f);
    frames(10);  // past the end: back to the start
    EXPECT_LT(scrolled("PopularizeArea"), 0.05f);
    EXPECT_EQ(rolling("PopularizeArea"), !c.handsOver);
    EXPECT_EQ(rolling("PopularizeArea_second"), c.handsOver);
    if (c.handsOver) {
      EXPECT_FLOAT_EQ(alpha("PopularizeArea", "Image"), 1);  // back to its still picture
      EXPECT_FLOAT_EQ(alpha("PopularizeArea", "ShowGif"), 0);
      EXPECT_FLOAT_EQ(alpha("PopularizeArea_second", "ShowGif"), 1);
      frames(305);
      EXPECT_TRUE(rolling("PopularizeArea_third"));
      frames(305);
      EXPECT_TRUE(rolling("PopularizeArea"));  // and round again
      EXPECT_FALSE(rolling("PopularizeArea_third"));
    }
    Object::Destroy(prompt);
    frames(1);
  }
}

}  // namespace
