// The promotion catalogue over real HTTP on 127.0.0.1: reading the XML into entries and the
// not-installed list, where reading stops, the picture cache, the first and fallback
// addresses, the video controller's smaller copy, and the demo catalogue of the local
// profile server with its pictures.

#include "promotion/parse_xml.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/catalogue_reader.h"
#include "economy/play_ad_video.h"
#include "platform/image_codec.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services/fake_store.h"
#include "platform/widgets/image.h"
#include "profile_server/profile_server.h"
#include "profile_server/promotion_demo.h"
#include "promotion/package_names.h"
#include "shell/game_config.h"
#include "support/child_process.h"
#include "support/loopback_server.h"
#include "support/runtime_fixture.h"

namespace {

using promotion::ParseXML;
using testing_support::LoopbackServer;
using Names = std::vector<std::string>;

// One catalogue entry: its child elements as written.
std::string Entry(const std::string& fields) { return "<game>" + fields + "</game>"; }
std::string Game(const std::string& package, const std::string& title) {
  // Both picture paths are built from the package name and are relative; the media base is put in
  // front of them for the download. There is no info and no icon_gifPath, which later tests use as
  // missing values.
  return Entry("<packagename>" + package + "</packagename><title>" + title + "</title><icon_imagePath>icons/" + package +
               ".png</icon_imagePath><icon_bannerPath>banners/" + package + ".png</icon_bannerPath>");
}
std::string Catalogue(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<giftList>\n" + entries + "\n</giftList>\n";
}

// Puts a catalogue between a fake store, which decides what counts as installed, and a loopback
// server, which serves files and records requests. Store override, media base and read hook are
// global, so the constructor sets them and the destructor resets them after each test.
class CatalogueTest : public testing_support::RuntimeTest {
 protected:
  std::shared_ptr<platform::FakeStore> store = std::make_shared<platform::FakeStore>();
  const std::string png = profile_server::DemoIconPng(profile_server::DemoGames().at(0));
  int catalogueReads = 0;
  // Initialised before the constructor body installs its own hook, so it holds the value the
  // destructor has to put back.
  std::function<void()> previousHook = ParseXML::onCatalogueRead;
  // After what its handlers read: its threads answer until it is destroyed, first.
  LoopbackServer server;

  CatalogueTest() {
    // The tests count on this: a download asked for now has finished after frames(1), without
    // sleeping or polling for the worker threads.
    runtime.setWaitForWorkers(true);
    platform::SetStoreOverride(store);
    shell::Config().promotionMediaBase = server.url() + "/media/";
    ParseXML::onCatalogueRead = [this] { ++catalogueReads; };
  }
  ~CatalogueTest() override {
    platform::SetStoreOverride(nullptr);
    // The test's hook captured this fixture, so it is replaced before catalogueReads goes away
    // with the members.
    ParseXML::onCatalogueRead = previousHook;
    shell::Config().promotionMediaBase.clear();
  }

  // A catalogue component on an object of its own (it starts in the next frame).
  ParseXML& newCatalogue() { return *platform::Object::Create("Catalogue")->add<ParseXML>(); }
  // One that has started (without addresses: it fetched nothing) and is filled by hand.
  ParseXML& startedCatalogue(const std::string& package, promotion::Attributes attributes) {
    ParseXML& catalogue = newCatalogue();
    frames(1);
    // Writes the entry straight into the dictionary, past Parsexml, so no prefetch starts and the
    // first picture request is the one the test makes.
    catalogue.Dic_XML[package] = std::move(attributes);
    return catalogue;
  }
  void servePicture(const std::string& path) {
    server.onGet("/media/" + path, [this](const LoopbackServer::Received&) {
      return LoopbackServer::Reply{200, png, "image/png"};
    });
  }
  void serveText(const std::string& path, int status, const std::string& body) {
    // The handler runs later on a server thread, so it keeps its own copy of the body; the
    // caller's string may be gone by then.
    server.onGet(path, [status, body](const LoopbackServer::Received&) {
      return LoopbackServer::Reply{status, body, "application/xml"};
    });
  }
  size_t mediaRequests() const {
    size_t n = 0;
    // Counts each request as it arrived, whatever the reply, so pictures that the server does not
    // have are counted too.
    for (const auto& r : server.received())
      if (r.path.starts_with("/media/")) ++n;
    return n;
  }
};

TEST_F(CatalogueTest, EntriesKeepDocumentOrderAndInstalledGamesStayOutOfTheSecondList) {
  // One installed package is not in the catalogue and must change nothing. The entry without a
  // package name is skipped while the one after it is still read, so the full list has 3 names and
  // the second one 2, without the installed a.
  store->setInstalled({"com.example.a", "com.example.unlisted"});
  ParseXML& catalogue = newCatalogue();
  catalogue.Parsexml(Catalogue(Game("com.example.c", "Cee") + Game("com.example.a", "Ay") +
                               Entry("<title>No package name</title>") + Game("com.example.b", "Bee")));

  EXPECT_EQ(catalogue.GetDicXMLList(), (Names{"com.example.c", "com.example.a", "com.example.b"}));
  EXPECT_EQ(catalogue.GetDicXMLList_noExist(), (Names{"com.example.c", "com.example.b"}));
  EXPECT_EQ(catalogue.GetDicXMLCount(), 3);
  EXPECT_EQ(catalogue.GetDicXMLCount_noExist(), 2);
  EXPECT_EQ(catalogue.Dic_XML.size(), 3u);
  EXPECT_EQ(catalogue.Dic_XML_noExist.count("com.example.a"), 0u);
  EXPECT_EQ(catalogue.Dic_XML_noExist.at("com.example.b"), catalogue.Dic_XML.at("com.example.b"));
  EXPECT_EQ(catalogue.GetDataFormDic("com.example.a", "title"), "Ay");
  EXPECT_EQ(catalogue.GetDataFormDic("com.example.c", "packagename"), "com.example.c");
  EXPECT_EQ(store->installedQueries(), 1);
}

TEST_F(CatalogueTest, AQueryThatFailsPartWayCountsOnlyWhatItCollectedAsInstalled) {
  store->setInstalled({"com.example.a", "com.example.b"});
  // The query breaks off after one package, so a was collected and b was not. b then appears among
  // the games not installed although the fake store has it.
  store->setQueryFailsAfter(1);
  ParseXML& catalogue = newCatalogue();
  catalogue.Parsexml(Catalogue(Game("com.example.a", "Ay") + Game("com.example.b", "Bee")));
  EXPECT_EQ(catalogue.GetDicXMLList_noExist(), (Names{"com.example.b"}));
}

TEST_F(CatalogueTest, ARepeatedPackageKeepsItsPlaceAndTakesTheLaterValuesKeyByKey) {
  ParseXML& catalogue = newCatalogue();
  // The second entry for a replaces the title, adds icon_gifPath and leaves info from the first,
  // as it has none itself. The position in the list comes from the first sighting, so a stays
  // ahead of b.
  catalogue.Parsexml(Catalogue(
      Entry("<packagename>com.example.a</packagename><title>First</title><info>only the first has this</info>") +
      Game("com.example.b", "Bee") +
      Entry("<packagename>com.example.a</packagename><title>Second</title><icon_gifPath>gifs/a.gif</icon_gifPath>") +
      // The key element last: every child of the entry is still stored.
      Entry("<title>Cee &amp; Co</title><info>three</info><extra attr=\"not read\">kept <b>as</b> text</extra>"
            "<packagename>com.example.c</packagename>")));

  EXPECT_EQ(catalogue.GetDicXMLList(), (Names{"com.example.a", "com.example.b", "com.example.c"}));
  EXPECT_EQ(catalogue.GetDicXMLList_noExist(), catalogue.GetDicXMLList());
  const promotion::Attributes expectedA = {{"packagename", "com.example.a"},
                                           {"title", "Second"},
                                           {"info", "only the first has this"},
                                           {"icon_gifPath", "gifs/a.gif"}};
  EXPECT_EQ(catalogue.Dic_XML.at("com.example.a"), expectedA);
  EXPECT_EQ(catalogue.Dic_XML_noExist.at("com.example.a"), expectedA);
  // extra flattens its nested element into one text and drops its attribute; the entity in the
  // title is decoded. Title and info came before the package name, so fields have to be held until
  // the key is known.
  const promotion::Attributes expectedC = {
      {"title", "Cee & Co"}, {"info", "three"}, {"extra", "kept as text"}, {"packagename", "com.example.c"}};
  EXPECT_EQ(catalogue.Dic_XML.at("com.example.c"), expectedC);
  EXPECT_EQ(catalogue.GetAppGifUrl("com.example.a"), shell::Config().promotionMediaBase + "gifs/a.gif");
}

TEST_F(CatalogueTest, AWholeCatalogueStartsThePrefetchesAndTellsTheHomePromotion) {
  for (const char* p : {"icons/com.example.a.png", "banners/com.example.a.png", "icons/com.example.b.png"})
    servePicture(p);
  ParseXML& catalogue = newCatalogue();
  catalogue.Parsexml(Catalogue(Game("com.example.a", "Ay") +
                               // No banner: only its icon is fetched.
                               Entry("<packagename>com.example.b</packagename>"
                                     "<icon_imagePath>icons/com.example.b.png</icon_imagePath>")));
  // The count is already 1 before a frame has run: the hook is called inside Parsexml, before it
  // returns.
  EXPECT_EQ(catalogueReads, 1);
  frames(1);

  EXPECT_EQ(mediaRequests(), 3u);
  ASSERT_EQ(catalogue.Dic_Sprite.size(), 3u);
  // The cache key is the package name followed directly by the attribute name, with nothing
  // between them.
  for (const char* key : {"com.example.aicon_imagePath", "com.example.aicon_bannerPath", "com.example.bicon_imagePath"}) {
    std::optional<std::string> sprite = catalogue.GetSprite(key);
    ASSERT_TRUE(sprite) << key;
    const platform::Sprite* made = runtime.sprites().find(*sprite);
    ASSERT_NE(made, nullptr) << key;
    EXPECT_EQ(made->bitmap->width, profile_server::kDemoIconSize);
  }
}

// A hostile catalogue: 15,000 entries (3.3 MB) whose pictures each decode to megabytes. Only
// the first entries are read, only the first few pre-fetched, a few transfers at a time; a
// picture over the side limit is refused unread, and the decoded ones stay within the budget,
// the least recently used going first.
TEST_F(CatalogueTest, AHostileCatalogueIsCutFetchedAFewAtATimeAndKeptWithinTheBudget) {
  const int side = ParseXML::kMaxPictureSide;
  testing_support::TempDir dir;
  // Both pictures go through the same file; that works because the bytes are read back in full
  // before the next call overwrites it.
  auto pngOf = [&](int width, int height) {
    platform::Bitmap bitmap(width, height);
    std::fill(bitmap.rgba.begin(), bitmap.rgba.end(), uint8_t(200));
    const std::string path = dir.path() + "/picture.png";
    EXPECT_TRUE(platform::EncodePng(bitmap, path));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The banner is one pixel too wide but just 8 high, so its file and its pixel count stay small:
  // what refuses it is the side limit, not its size in memory.
  const std::string icon = pngOf(side, side), banner = pngOf(side + 1, 8);
  std::atomic<int> underWay{0}, most{0};
  auto slowly = [&](const std::string& body) {
    return [&, body](const LoopbackServer::Received&) {
      // Records the highest number of requests handled at one time. A failed compare_exchange_weak
      // loads the current peak into seen, so the loop goes on just while now is still larger. The
      // pause makes transfers overlap; without it the peak could stay low even if there were no
      // limit. Counting down before the reply is returned keeps a follow-up request from being
      // counted together with the one it replaces.
      const int now = ++underWay;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      --underWay;
      return LoopbackServer::Reply{200, body, "image/png"};
    };
  };
  server.onGet("/media/icon.png", slowly(icon));
  server.onGet("/media/banner.png", slowly(banner));
  std::string entries;
  for (int i = 0; i < 15000; ++i)
    entries += Entry("<packagename>com.example.g" + std::to_string(i) + "</packagename><title>Game " +
                     std::to_string(i) + "</title><icon_imagePath>icon.png</icon_imagePath>"
                     "<icon_bannerPath>banner.png</icon_bannerPath><info>" + std::string(120, 'x') + "</info>");
  const std::string text = Catalogue(entries);
  EXPECT_GT(text.size(), 3u << 20);

  ParseXML& catalogue = newCatalogue();
  frames(1);  // started, without an address
  catalogue.Parsexml(text);
  // The entry numbers start at 0, so a last name ending in g99 means that 100 of the 15,000
  // entries were taken.
  EXPECT_EQ(catalogue.GetDicXMLCount(), int(economy::kMaxCatalogueEntries));
  EXPECT_EQ(catalogue.GetDicXMLCount_noExist(), int(economy::kMaxCatalogueEntries));
  EXPECT_EQ(catalogue.GetDicXMLList().back(), "com.example.g99");
  EXPECT_EQ(catalogueReads, 1);
  // Transfers start inside Parsexml, before another frame runs. Each pre-fetched entry asks for an
  // icon and a banner, hence the factor 2; what exceeds the limit waits in the queue.
  EXPECT_EQ(catalogue.transfersUnderWay(), ParseXML::kMaxTransfers);
  EXPECT_EQ(catalogue.transfersWaiting(), 2 * ParseXML::kPrefetchedEntries - ParseXML::kMaxTransfers);
  frames(10);
  EXPECT_EQ(mediaRequests(), 2 * ParseXML::kPrefetchedEntries);
  EXPECT_LE(most.load(), ParseXML::kMaxTransfers);
  // Every icon decoded, every banner (one pixel too wide) refused.
  EXPECT_EQ(catalogue.Dic_Sprite.size(), ParseXML::kPrefetchedEntries);
  EXPECT_FALSE(catalogue.GetSprite("com.example.g0icon_bannerPath"));

  // A panel showing 20 icons: 20 × 4 MB does not fit 48 MB; the oldest go, those shown last stay.
  const size_t perIcon = size_t(side) * side * 4;
  // A decoded picture takes 4 bytes a pixel. With the sizes named above this is 48 / 4 = 12
  // pictures, so 8 of the 20 have to go.
  const size_t fit = ParseXML::kPictureBudgetBytes / perIcon;
  std::vector<platform::Image*> images;
  int done = 0;
  for (int i = 0; i < 20; ++i) {
    images.push_back(platform::Object::Create("icon" + std::to_string(i))->add<platform::Image>());
    catalogue.DownLoadImage(images.back(), "com.example.g" + std::to_string(i), "icon_imagePath", [&] { ++done; });
  }
  frames(10);
  EXPECT_EQ(done, 20);
  // The icons pre-fetched earlier come from the cache; the rest are new requests. The entries all
  // name the same icon.png, but the cache key holds the package, so each of them is still
  // transferred.
  EXPECT_EQ(mediaRequests(), 2 * ParseXML::kPrefetchedEntries + 20 - ParseXML::kPrefetchedEntries);
  EXPECT_LE(most.load(), ParseXML::kMaxTransfers);
  EXPECT_LE(catalogue.pictureBytes(), ParseXML::kPictureBudgetBytes);
  EXPECT_EQ(catalogue.Dic_Sprite.size(), fit);
  size_t kept = 0;
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    const bool cached = catalogue.GetSprite("com.example.g" + std::to_string(i) + "icon_imagePath").has_value();
    kept += cached;
    // The pre-fetched ones were used first and go first; the last transfers arrived last.
    if (i < ParseXML::kPrefetchedEntries) { EXPECT_FALSE(cached); }
    // Icons between the two groups may be in or out; the total at the end settles how many.
    if (i >= images.size() - ParseXML::kMaxTransfers) { EXPECT_TRUE(cached); }
    // An image shows a picture still kept, or turns clear.
    EXPECT_EQ(images[i]->sprite().empty(), !cached);
    if (cached) EXPECT_NE(runtime.sprites().find(images[i]->sprite()), nullptr);
    else EXPECT_EQ(images[i]->color().a, 0);
  }
  EXPECT_EQ(kept, fit);
}

// Reading stops at the first node that is not an element; what came before it stays, and
// neither the pre-fetch nor the home promotion step runs.
TEST_F(CatalogueTest, ReadingStopsAtTheFirstNodeThatIsNotAnElement) {
  const std::string a = Game("com.example.a", "Ay"), b = Game("com.example.b", "Bee");
  struct Case {
    const char* what;
    std::string text;
    Names expected;
  };
  // The text has to parse as a whole first: the cut-off one has a complete first entry and still
  // yields an empty list. A well-formed text loses just what follows the odd node. A comment ahead
  // of packagename loses its own entry too, since the title read so far has no package to go
  // under.
  const Case cases[] = {
      {"a comment between entries", Catalogue(a + "<!-- b is hidden -->" + b), {"com.example.a"}},
      {"text between entries", Catalogue(a + "stray words" + b), {"com.example.a"}},
      {"an instruction between entries", Catalogue(a + "<?note b?>" + b), {"com.example.a"}},
      {"a CDATA section between entries", Catalogue(a + "<![CDATA[b]]>" + b), {"com.example.a"}},
      {"a comment before the key element",
       Catalogue(Entry("<title>Ay</title><!-- key below --><packagename>com.example.a</packagename>") + b), {}},
      {"no giftList element", "<games>" + a + b + "</games>", {}},
      {"not XML at all", "<giftList>" + a + "<game><packagename>com.example.b", {}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParseXML& catalogue = newCatalogue();
    catalogue.Parsexml(c.text);
    EXPECT_EQ(catalogue.GetDicXMLList(), c.expected);
    EXPECT_EQ(catalogue.GetDicXMLList_noExist(), c.expected);
  }
  // Fields before the comment inside an entry stay; the rest of the entry and document go.
  ParseXML& partial = newCatalogue();
  partial.Parsexml(
      Catalogue(Entry("<packagename>com.example.a</packagename><title>Ay</title><!-- x --><info>gone</info>") + b));
  EXPECT_EQ(partial.GetDicXMLList(), (Names{"com.example.a"}));
  EXPECT_EQ(partial.Dic_XML.at("com.example.a"),
            (promotion::Attributes{{"packagename", "com.example.a"}, {"title", "Ay"}}));

  // A broken text read after a good one keeps the good entries.
  ParseXML& later = newCatalogue();
  later.Parsexml(Catalogue(a));
  const int readsBefore = catalogueReads;
  later.Parsexml("<giftList><game><packagename>com.example.z</packagename></giftList>");
  EXPECT_EQ(later.GetDicXMLList(), (Names{"com.example.a"}));

  EXPECT_EQ(catalogueReads, readsBefore);
  frames(1);
  // Only the good catalogue pre-fetched (its icon and banner).
  EXPECT_EQ(mediaRequests(), 2u);
}

TEST_F(CatalogueTest, AttributeNumbersAndLookupsGiveNoneForWhatIsMissing) {
  // Numbers 1 to 6 name the fields; 0, 7 and -1 lie outside and give no value.
  const std::optional<std::string> names[] = {std::nullopt,     "packagename",   "title",
                                              "info",           "icon_imagePath", "icon_gifPath",
                                              "icon_bannerPath", std::nullopt};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(ParseXML::GetAttribute(n), names[n]) << n;
  EXPECT_EQ(ParseXML::GetAttribute(-1), std::nullopt);

  ParseXML& catalogue = newCatalogue();
  catalogue.Parsexml(Catalogue(Game("com.example.a", "Ay")));
  struct Case {
    std::string package, attribute;
  };
  // The last case is a prefix of the stored name: lookups need the whole package name.
  for (const Case& c : {Case{"", "title"}, Case{"com.example.a", ""}, Case{"com.example.none", "title"},
                        Case{"com.example.a", "icon_gifPath"}, Case{"com.example.", "title"}})
    EXPECT_EQ(catalogue.GetDataFormDic(c.package, c.attribute), std::nullopt) << c.package << " / " << c.attribute;
  EXPECT_EQ(catalogue.GetSprite("com.example.aicon_gifPath"), std::nullopt);
  // A missing path adds nothing, so the address is the bare media base rather than no value, and a
  // caller cannot detect the missing GIF by an empty result.
  EXPECT_EQ(catalogue.GetAppGifUrl("com.example.a"), shell::Config().promotionMediaBase);
}

TEST_F(CatalogueTest, ASecondDownloadOfTheSameKeyComesFromTheCacheAtOnce) {
  servePicture("icons/a.png");
  ParseXML& catalogue =
      startedCatalogue("com.example.a", {{"packagename", "com.example.a"}, {"icon_imagePath", "icons/a.png"}});
  auto* first = platform::Object::Create("first")->add<platform::Image>();
  auto* second = platform::Object::Create("second")->add<platform::Image>();
  first->setSprite("ui/panel");
  int done = 0;

  catalogue.DownLoadImage(first, "com.example.a", "icon_imagePath", [&] { ++done; });
  EXPECT_EQ(done, 0);
  EXPECT_EQ(first->sprite(), "ui/panel");
  frames(1);
  EXPECT_EQ(done, 1);
  const std::optional<std::string> cached = catalogue.GetSprite("com.example.aicon_imagePath");
  ASSERT_TRUE(cached);
  EXPECT_EQ(first->sprite(), *cached);
  ASSERT_NE(runtime.sprites().find(*cached), nullptr);

  catalogue.DownLoadImage(second, "com.example.a", "icon_imagePath", [&] { ++done; });
  // No frame has run since the call: on a cache hit the sprite is set and the callback runs before
  // DownLoadImage returns. A caller has to be ready for its callback at that moment.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(second->sprite(), *cached);
  frames(1);
  EXPECT_EQ(mediaRequests(), 1u);
}

TEST_F(CatalogueTest, AFailedDownloadLeavesTheImageCachesNothingAndRunsNoCallback) {
  struct Case {
    const char* what;
    std::string mediaBase;
    int status;
    std::string body;
  };
  // The first body is a good picture behind a 404, so the status alone refuses it; the second has
  // status 200 and fails on decoding; in the third nothing listens, and the handler registered
  // below is not reached.
  const Case cases[] = {
      {"not found", server.url() + "/media/", 404, png},
      {"not a picture", server.url() + "/media/", 200, "hello"},
      {"no server", LoopbackServer::RefusedUrl() + "/media/", 200, png},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::Config().promotionMediaBase = c.mediaBase;
    serveText("/media/icons/a.png", c.status, c.body);
    ParseXML& catalogue = startedCatalogue("com.example.a", {{"icon_imagePath", "icons/a.png"}});
    auto* image = platform::Object::Create("image")->add<platform::Image>();
    image->setSprite("ui/panel");
    int done = 0;
    catalogue.DownLoadImage(image, "com.example.a", "icon_imagePath", [&] { ++done; });
    frames(1);
    EXPECT_EQ(image->sprite(), "ui/panel");
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(catalogue.Dic_Sprite.empty());

    // A later request for the same key tries again.
    shell::Config().promotionMediaBase = server.url() + "/media/";
    // Replaces the failing handler for the same path. The success that follows shows that a failed
    // key is not kept as cached or still under way.
    servePicture("icons/a.png");
    catalogue.DownLoadImage(image, "com.example.a", "icon_imagePath", [&] { ++done; });
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_NE(image->sprite(), "ui/panel");
  }
}

TEST_F(CatalogueTest, StartReadsTheCatalogueAddressAndFallsBackWhenItGivesNoText) {
  const std::string text = Catalogue(Game("com.example.a", "Ay") + Game("com.example.b", "Bee"));
  serveText("/good.xml", 200, text);
  serveText("/empty.xml", 200, "");
  // A whole catalogue behind a 404: its entries must not be taken, so the fallback has to be read.
  serveText("/missing.xml", 404, text);
  serveText("/broken.xml", 500, "");
  const std::string good = server.url() + "/good.xml";
  struct Case {
    const char* what;
    std::string first, fallback;
    Names expected;
  };
  const Case cases[] = {
      {"the first address answers", good, server.url() + "/missing.xml", {"com.example.a", "com.example.b"}},
      {"the first reply is empty", server.url() + "/empty.xml", good, {"com.example.a", "com.example.b"}},
      {"the first reply is an error page", server.url() + "/missing.xml", good, {"com.example.a", "com.example.b"}},
      {"no server at the first address", LoopbackServer::RefusedUrl() + "/c.xml", good,
       {"com.example.a", "com.example.b"}},
      {"no first address", "", good, {"com.example.a", "com.example.b"}},
      {"no fallback address", server.url() + "/empty.xml", "", {}},
      {"both give nothing", server.url() + "/missing.xml", server.url() + "/broken.xml", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int readsBefore = catalogueReads;
    ParseXML& catalogue = newCatalogue();
    catalogue.XMLUrl = c.first;
    catalogue.XMLUrl2 = c.fallback;
    // Addresses are set before the first frame, which starts the component. Four frames cover both
    // requests, one after the other.
    frames(4);
    // Url keeps the first address even when the entries came from the fallback or the first was
    // empty.
    EXPECT_EQ(catalogue.Url, c.first);
    EXPECT_EQ(catalogue.GetDicXMLList(), c.expected);
    EXPECT_EQ(catalogueReads - readsBefore, c.expected.empty() ? 0 : 1);
  }
  // The fallback is asked only when the first address gave nothing.
  size_t missingAsked = 0;
  for (const auto& r : server.received()) missingAsked += r.path == "/missing.xml";
  // The address stands in three cases. As the fallback of the first case it is not asked, because
  // the good address answered; as the first address in two others it is, which makes 2.
  EXPECT_EQ(missingAsked, 2u);
}

TEST_F(CatalogueTest, ThePanelsFindTheCatalogueOnTheCanvas) {
  serveText("/catalogue.xml", 200, Catalogue(Game("com.example.a", "Ay")));
  EXPECT_EQ(ParseXML::Find(), nullptr);
  ParseXML* onCanvas = runtime.root().add<ParseXML>();
  onCanvas->XMLUrl = server.url() + "/catalogue.xml";
  // Found at once, before it has started or read anything. The address set after add is still
  // early enough, since it is read when the component starts in the next frame.
  EXPECT_EQ(ParseXML::Find(), onCanvas);
  frames(2);
  EXPECT_EQ(onCanvas->GetDicXMLList(), (Names{"com.example.a"}));
}

TEST_F(CatalogueTest, TheVideoControllersCopyHoldsOnlyTheGamesThatAreNotInstalled) {
  store->setInstalled({"com.example.a"});
  serveText("/catalogue.xml", 200,
            Catalogue(Game("com.example.c", "Cee") + Game("com.example.a", "Ay") + Game("com.example.b", "Bee")));
  servePicture("icons/com.example.b.png");
  auto* copy = platform::Object::Create("PlayADVideo")->add<economy::PlayADVideo>();
  copy->XMLUrl = server.url() + "/missing.xml";  // 404: the fallback is read
  copy->XMLUrl2 = server.url() + "/catalogue.xml";
  copy->mediaBase = server.url() + "/media/";
  frames(4);

  // The copy has its own lists and media base. The installed a is dropped from its Dic_XML as
  // well, whereas ParseXML keeps it there and leaves it out of the second list alone.
  EXPECT_EQ(copy->Dic_XML_List, (Names{"com.example.c", "com.example.b"}));
  EXPECT_EQ(copy->Dic_XML.size(), 2u);
  EXPECT_EQ(copy->GetDataFormDic("com.example.b", "title"), "Bee");
  EXPECT_EQ(copy->GetDataFormDic("com.example.a", "title"), std::nullopt);
  EXPECT_EQ(copy->GetDataFormDic("", "title"), std::nullopt);
  EXPECT_EQ(copy->GetDataFormDic("com.example.b", "info"), std::nullopt);
  EXPECT_EQ(economy::PlayADVideo::GetAttribute(3), "info");
  EXPECT_EQ(economy::PlayADVideo::GetAttribute(4), std::nullopt);
  // The copy pre-fetches nothing.
  EXPECT_EQ(mediaRequests(), 0u);

  auto* image = platform::Object::Create("icon")->add<platform::Image>();
  copy->DownLoadImage(image, "com.example.b");
  frames(1);
  // The cache key here is the package name alone: the copy's DownLoadImage takes no attribute, so
  // there is one picture for each game.
  const std::optional<std::string> icon = copy->GetSprite("com.example.b");
  ASSERT_TRUE(icon);
  EXPECT_EQ(image->sprite(), *icon);
  auto* again = platform::Object::Create("again")->add<platform::Image>();
  copy->DownLoadImage(again, "com.example.b");
  EXPECT_EQ(again->sprite(), *icon);
  frames(1);
  EXPECT_EQ(mediaRequests(), 1u);
}

TEST(PromotionPackageNames, OnlyNamesThatStayInsideTheDataFolderAreSafe) {
  // Letters, digits, dots and underscores pass. Dots may stand at the start or side by side in a
  // longer name, as in a..b, but the names . and .. alone are refused, since as path parts they
  // mean the folder itself and its parent.
  for (const char* name : {"com.example.tilegarden", "com.example.puzzle_two", "A1", ".x", "a..b"})
    EXPECT_TRUE(promotion::IsSafePackageName(name)) << name;
  for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "a b", "com.example-x", "é"})
    EXPECT_FALSE(promotion::IsSafePackageName(name)) << name;
}

// ---- the demo catalogue of the local profile server -------------------------------------

struct GifReader {
  const std::string& bytes;
  size_t at = 0;
  // Read callback for giflib, static because the library takes a plain function pointer; the
  // reader comes back through UserData. Each call hands out at most what is left and moves at
  // forward, so with 10 bytes left a request for 16 returns 10 and the next one 0.
  static int Read(GifFileType* gif, GifByteType* out, int length) {
    auto* self = static_cast<GifReader*>(gif->UserData);
    size_t n = std::min(size_t(length), self->bytes.size() - self->at);
    std::memcpy(out, self->bytes.data() + self->at, n);
    self->at += n;
    return int(n);
  }
};

// Whether the frames carry an application extension NETSCAPE2.0 (the loop count).
bool Loops(const GifFileType& gif) {
  for (int f = 0; f < gif.ImageCount; ++f) {
    const SavedImage& image = gif.SavedImages[f];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      // The identifier and its authentication code make 11 bytes together. The length is compared
      // first, so memcmp does not read past a shorter block.
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
        return true;
    }
  }
  return false;
}

TEST_F(CatalogueTest, TheDemoCatalogueReadsWholeAndItsPicturesDecode) {
  profile_server::Server demo;
  ASSERT_TRUE(demo.start());
  shell::Config().promotionMediaBase = demo.url() + "/promotion/";
  ParseXML& catalogue = newCatalogue();
  catalogue.XMLUrl = demo.url() + "/promotion/V2/GameAndroid.xml";
  frames(6);  // the catalogue, then its twelve pictures a few at a time

  const auto& games = profile_server::DemoGames();
  ASSERT_EQ(catalogue.GetDicXMLCount(), int(games.size()));
  EXPECT_EQ(catalogueReads, 1);
  EXPECT_EQ(catalogue.Dic_Sprite.size(), 2 * games.size());
  httplib::Client http(demo.url());
  for (const std::string& package : catalogue.GetDicXMLList()) {
    SCOPED_TRACE(package);
    EXPECT_TRUE(package.starts_with("com.example."));
    EXPECT_TRUE(promotion::IsSafePackageName(package));
    for (const char* a : {"title", "info", "icon_imagePath", "icon_bannerPath", "icon_gifPath"})
      EXPECT_FALSE(catalogue.GetDataFormDic(package, a).value_or("").empty()) << a;
    const platform::Sprite* icon = runtime.sprites().find(*catalogue.GetSprite(package + "icon_imagePath"));
    const platform::Sprite* banner = runtime.sprites().find(*catalogue.GetSprite(package + "icon_bannerPath"));
    ASSERT_TRUE(icon && banner);
    EXPECT_EQ(icon->bitmap->width, 128);
    EXPECT_EQ(icon->bitmap->height, 128);
    EXPECT_EQ(banner->bitmap->width, 600);
    EXPECT_EQ(banner->bitmap->height, 200);

    auto gifReply = http.Get("/promotion/" + *catalogue.GetDataFormDic(package, "icon_gifPath"));
    ASSERT_TRUE(gifReply);
    EXPECT_EQ(gifReply->status, 200);
    EXPECT_EQ(gifReply->get_header_value("Content-Type"), "image/gif");
    // The reader refers to the body in gifReply, which lives to the end of this round of the loop,
    // past DGifCloseFile.
    GifReader reader{gifReply->body};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, GifReader::Read, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    // Reads all frames into SavedImages; the frame count, delay and pixels below come from there.
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 96);
    EXPECT_EQ(gif->SHeight, 96);
    EXPECT_EQ(gif->ImageCount, profile_server::kDemoGifFrames);
    GraphicsControlBlock gcb{};
    // Index 1 is the second frame. Its graphics control block holds the delay in hundredths of a
    // second, and a missing block would already fail here.
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 1, &gcb), GIF_OK);
    EXPECT_GT(gcb.DelayTime, 0);
    EXPECT_TRUE(Loops(*gif));
    // The frames differ: the picture moves.
    EXPECT_NE(std::memcmp(gif->SavedImages[0].RasterBits, gif->SavedImages[1].RasterBits, 96 * 96), 0);
    DGifCloseFile(gif, &error);
  }
  // The same request gives the same bytes.
  EXPECT_EQ(http.Get("/promotion/icons/tilegarden.png")->body, http.Get("/promotion/icons/tilegarden.png")->body);

  // Each path misses in its own way: an unknown game, a name with an encoded slash, a known game
  // with the wrong ending for its folder, and an unknown catalogue file.
  for (const char* path : {"/promotion/icons/nosuchgame.png", "/promotion/banners/..%2Fx.png",
                           "/promotion/gifs/tilegarden.png", "/promotion/V2/Other.xml"}) {
    auto reply = http.Get(path);
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 404) << path;
  }
  for (const char* path : {"/protocol/privacy.txt", "/protocol/tos.txt"}) {
    auto reply = http.Get(path);
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 200) << path;
    EXPECT_EQ(reply->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_GT(reply->body.size(), 50u);
  }
}

}  // namespace
