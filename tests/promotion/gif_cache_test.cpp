// The GIF cache of the promotion panels, on the whole headless game with real preferences
// and a real server on 127.0.0.1: the first request downloads, plays and keeps the file
// with its marker; the next launch plays the file without asking the server; a marker
// without a good file downloads again; unsafe names and failed downloads keep nothing.

#include "promotion/gif_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/prefs_access.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/widgets/gif_player.h"
#include "shell/game_config.h"
#include "support/game_fixture.h"
#include "support/gif_writer.h"
#include "support/loopback_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LoopbackServer;
using testing_support::PlainGif;

constexpr const char* kPackage = "com.example.puzzle_two";

// A file that can't be opened gives an empty vector, so comparing the result with the served GIF
// also fails when the file is missing.
std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects log messages for as long as it lives. The log holds its address, so it must stay in
// place, and its destructor clears the observer instead of putting back an earlier one.
struct InfoLines {
  std::vector<std::string> lines;
  InfoLines() { platform::log::setObserver(&InfoLines::observe, this); }
  ~InfoLines() { platform::log::setObserver(nullptr, nullptr); }
  static void observe(std::string_view, std::string_view message, void* self) {
    static_cast<InfoLines*>(self)->lines.emplace_back(message);
  }
  // Counts messages equal to the whole line; one that merely contains it does not count.
  int count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }
};

class GifCacheTest : public testing_support::GameTest {
 protected:
  std::vector<uint8_t> gif = PlainGif(3);
  // After what its handlers read: its threads answer until it is destroyed, first.
  LoopbackServer server;

  // The handler reads the member at each request, so a test that changed gif would be served the
  // new bytes from then on.
  GifCacheTest() {
    server.onGet("/media/ad.gif", [this](const LoopbackServer::Received&) {
      return LoopbackServer::Reply{200, std::string(gif.begin(), gif.end()), "image/gif"};
    });
  }
  void SetUp() override {
    GameTest::SetUp();
    shell::Config().promotionCacheFolder = dataDir();
  }
  // The configuration is shared beyond this fixture, so the folder is emptied to keep later tests
  // from using this test's directory.
  ~GifCacheTest() override { shell::Config().promotionCacheFolder.clear(); }

  std::string dataDir() const { return dir.path() + "/data"; }
  std::string url() const { return server.url() + "/media/ad.gif"; }
  // The package name is the folder, as in data/com.example.puzzle_two/gifData.bytes.
  fs::path cachedFile(const std::string& package = kPackage) const {
    return fs::path(dataDir()) / package / "gifData.bytes";
  }
  int marker(const std::string& package = kPackage) { return persistence::Get(persistence::keys::saveHomeAd, package); }

  // A fresh object asking for the GIF; returns its player after the reply had its frame.
  platform::GifPlayer* load(const std::string& package = kPackage, const std::string& address = "") {
    platform::Object* host = platform::Object::Create("HomeAdGif");
    // An empty address stands for the good GIF. An empty package is passed on as it is, because
    // the default applies only when the argument is left out.
    promotion::LoadGif(*host, address.empty() ? url() : address, true, package);
    frames(2);
    return host->get<platform::GifPlayer>();
  }
  // Searches from the fixture's root and not just the data folder, so a file written through
  // "../escape", which would land beside data, is counted too.
  size_t gifFilesOnDisk() const {
    size_t n = 0;
    for (auto& entry : fs::recursive_directory_iterator(dir.path()))
      if (entry.path().filename() == "gifData.bytes") ++n;
    return n;
  }
};

TEST_F(GifCacheTest, FirstRequestDownloadsAndKeepsTheFileNextLaunchPlaysIt) {
  InfoLines log;
  platform::GifPlayer* player = load();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->frameCount(), 3);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(server.receivedCount(), 1u);
  EXPECT_EQ(FileBytes(cachedFile()), gif) << "the bytes as downloaded";
  EXPECT_EQ(marker(), 1);
  EXPECT_EQ(log.count("文件夹不存在,创建"), 1) << "the package's folder had to be made";
  EXPECT_FALSE(fs::exists(cachedFile().string() + ".part")) << "no temporary file is left";

  launch();
  // Set again after the launch so that the second request looks in the folder the first one
  // filled.
  shell::Config().promotionCacheFolder = dataDir();
  platform::Object* host = platform::Object::Create("HomeAdGif");
  promotion::LoadGif(*host, url(), true, kPackage);
  // No frame runs between the request and this lookup, so the player can only have come from the
  // file.
  platform::GifPlayer* again = host->get<platform::GifPlayer>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->frameCount(), 3) << "played from the file at once";
  EXPECT_TRUE(again->isPlaying());
  // Gives an unwanted request time to reach the server before the count is checked.
  frames(3);
  EXPECT_EQ(server.receivedCount(), 1u) << "no second download";
  EXPECT_EQ(log.count("文件夹不存在,创建"), 1);
}

TEST_F(GifCacheTest, MarkerWithoutAGoodFileDownloadsAgain) {
  // Empty content means no file is written. The damaged one starts with a real GIF signature, so
  // checking the signature alone would accept it.
  const std::pair<const char*, std::string> files[] = {{"missing", ""}, {"damaged", "GIF89a not really"}};
  for (const auto& [what, content] : files) {
    // The previous round leaves a good file behind, which would hide the case under test.
    fs::remove_all(cachedFile().parent_path());
    if (!content.empty()) {
      fs::create_directories(cachedFile().parent_path());
      std::ofstream(cachedFile(), std::ios::binary) << content;
    }
    persistence::Set(persistence::keys::saveHomeAd, kPackage, 1);
    // The server's count runs on through both rounds, so each compares with its own starting
    // value.
    size_t before = server.receivedCount();

    platform::GifPlayer* player = load();
    EXPECT_EQ(server.receivedCount(), before + 1) << what;
    EXPECT_EQ(player->frameCount(), 3) << what;
    EXPECT_EQ(FileBytes(cachedFile()), gif) << what << ": the file is written again";
    EXPECT_EQ(marker(), 1) << what;
  }
}

TEST_F(GifCacheTest, UnsafePackageNamesPlayWithoutTheCache) {
  for (std::string name : {"../escape", "a/b", ".", "..", "", "name with space", "..\\up"}) {
    platform::GifPlayer* player = load(name);
    ASSERT_NE(player, nullptr) << name;
    EXPECT_EQ(player->frameCount(), 3) << "\"" << name << "\" still plays";
    // The marker must stay unset as well, or a later launch would expect a file that was never
    // kept.
    EXPECT_EQ(marker(name), 0) << name;
  }
  EXPECT_EQ(gifFilesOnDisk(), 0u) << "nothing written anywhere";
}

TEST_F(GifCacheTest, FailedDownloadsKeepNothing) {
  server.onGet("/media/missing.gif", [](const LoopbackServer::Received&) { return LoopbackServer::Reply{404, "no"}; });
  server.onGet("/media/empty.gif", [](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, ""}; });
  // Status 200 with a body that is not a GIF: success has to be judged by the content, not by the
  // status alone.
  server.onGet("/media/noise.gif", [](const LoopbackServer::Received&) {
    return LoopbackServer::Reply{200, "<html>not a picture</html>", "text/html"};
  });
  const std::string addresses[] = {server.url() + "/media/missing.gif", server.url() + "/media/empty.gif",
                                   server.url() + "/media/noise.gif", LoopbackServer::RefusedUrl() + "/ad.gif"};
  // All four addresses use the same package, so anything kept for one would still show in the
  // checks after it.
  for (const std::string& address : addresses) {
    platform::GifPlayer* player = load(kPackage, address);
    ASSERT_NE(player, nullptr) << address;
    // The player is there even after a failure; having no frames is what tells it from a loaded
    // one.
    EXPECT_EQ(player->frameCount(), 0) << address;
    EXPECT_EQ(marker(), 0) << address;
  }
  EXPECT_EQ(gifFilesOnDisk(), 0u);

  // A target that is gone when the reply comes: nothing to play, nothing kept.
  platform::Object* host = platform::Object::Create("HomeAdGif");
  // This address serves the good GIF, so only the destroyed target can account for nothing being
  // kept.
  promotion::LoadGif(*host, url(), true, kPackage);
  platform::Object::Destroy(host);
  frames(3);
  EXPECT_EQ(marker(), 0);
  EXPECT_EQ(gifFilesOnDisk(), 0u);
}

}  // namespace
