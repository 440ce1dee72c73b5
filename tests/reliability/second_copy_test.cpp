// Two copies of the game on one data folder: the second one must not start, or each would
// write its own view of the store over the other's (both buying a pack from 1000 coins and
// 3 resets would leave 800 coins and 8 resets instead of 600 and 13).

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/folder_lock.h"
#include "platform/json_text.h"
#include "platform/paths.h"
#include "platform/prefs/sqlite_preferences.h"
#include "support/child_process.h"

namespace {

using nlohmann::json;
using testing_support::InteractiveChild;
using testing_support::RunChild;
using testing_support::TempDir;

constexpr const char* kBuyReset = "tap btn_shop\nframes 40\ntap reset5\nframes 30\ntap content/btn_close\nframes 40\n";

class SecondCopyTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string data = dir.path() + "/data";

  void SetUp() override {
    auto store = platform::SqlitePreferences::Open(platform::PrefsFilePath(data));
    for (auto [key, value] : {std::pair<const char*, int>{"protoAccept", 1}, {"MyCoins", 1000}, {"currentCountReset", 3}})
      store->setInt(key, value);
    store->commit();
  }
  std::vector<std::string> args() const {
    return {"--headless", "--data-dir", data, "--script", "-", "--ad-failure-rate=1",
            "--profile-server=http://127.0.0.1:1", "--promotion-media-base=http://127.0.0.1:1/promotion/"};
  }
  json stored() {
    auto store = platform::SqlitePreferences::Open(platform::PrefsFilePath(data));
    return json::parse(platform::PreferencesToJson(store->all()));
  }
};

TEST_F(SecondCopyTest, ASecondCopyOnTheSameFolderSaysSoAndWritesNothing) {
  InteractiveChild first(BLOCKPUZZLE_BINARY, args());
  first.send("print stack");
  bool ok = false;
  EXPECT_EQ(first.readLine(20000, ok), "MainScreen");
  ASSERT_TRUE(ok);

  // The second copy stops at once, before it opens the store or the log.
  const testing_support::ChildResult second = RunChild(BLOCKPUZZLE_BINARY, args(), std::string(kBuyReset) + "quit\n");
  EXPECT_EQ(second.exitCode, 3);
  EXPECT_NE(second.err.find("the game is already running on the data folder " + data), std::string::npos)
      << second.err;
  EXPECT_EQ((second.out + second.err).find("starting blockpuzzle"), std::string::npos) << second.err;

  first.send(std::string(kBuyReset) + "quit");
  EXPECT_EQ(first.finish(), 0);
  json after = stored();
  EXPECT_EQ(after["MyCoins"], 800);
  EXPECT_EQ(after["currentCountReset"], 8);

  // With the first copy gone the folder is free again.
  const testing_support::ChildResult third = RunChild(BLOCKPUZZLE_BINARY, args(), std::string(kBuyReset) + "quit\n");
  EXPECT_EQ(third.exitCode, 0) << third.err;
  after = stored();
  EXPECT_EQ(after["MyCoins"], 600);
  EXPECT_EQ(after["currentCountReset"], 13);
}

TEST_F(SecondCopyTest, TheLockNamesItsHolderAndGoesWithIt) {
  std::string error;
  bool elsewhere = true;
  std::optional<platform::FolderLock> lock = platform::FolderLock::Acquire(data, error, elsewhere);
  ASSERT_TRUE(lock) << error;
  EXPECT_FALSE(elsewhere);
  std::ifstream file(platform::LockFilePath(data));
  std::string holder;
  file >> holder;
  EXPECT_EQ(holder, std::to_string(getpid()));

  // flock is per open file: a second open in this process is refused as another copy's is.
  EXPECT_FALSE(platform::FolderLock::Acquire(data, error, elsewhere));
  EXPECT_TRUE(elsewhere);
  EXPECT_NE(error.find("(process " + holder + ")"), std::string::npos) << error;

  lock.reset();
  EXPECT_TRUE(platform::FolderLock::Acquire(data, error, elsewhere)) << error;

  // A folder where no lock file can be made is told apart from one in use.
  EXPECT_FALSE(platform::FolderLock::Acquire(dir.path() + "/missing/folder", error, elsewhere));
  EXPECT_FALSE(elsewhere);
}

}  // namespace
