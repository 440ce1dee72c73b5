// The desktop login's install key, left in the cache folder by earlier versions, comes back
// to the data folder once; a key already in the data folder is never replaced.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/xdg_move.h"
#include "support/child_process.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, which is why the move test asserts that
// the file exists first.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An ofstream does not create folders, so they are made first. The temporary stream closes at the
// end of its statement, so the text is written out before the caller goes on.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class LoginKeyMoveTest : public testing::Test {
 protected:
  testing_support::TempDir dir;
  // Must stay below dir: members initialise in declaration order, and this reads dir's path.
  platform::RunFolders folders{dir.path() + "/data", dir.path() + "/state", dir.path() + "/cache"};
  // Worked out on each call, so a test may change folders first.
  fs::path inCache() const { return fs::path(folders.cache) / "social-login.key"; }
  fs::path inData() const { return fs::path(folders.data) / "social-login.key"; }
};

TEST_F(LoginKeyMoveTest, AKeyInTheCacheMovesToTheDataFolderWithItsPermissions) {
  Write(inCache(), "old key");
  // Set explicitly, because a new file's mode depends on the umask and the last check needs a
  // known one.
  fs::permissions(inCache(), fs::perms::owner_read | fs::perms::owner_write);
  app::KeepLoginKeyInDataFolder(folders);
  EXPECT_FALSE(fs::exists(inCache()));
  ASSERT_TRUE(fs::exists(inData()));
  EXPECT_EQ(Read(inData()), "old key");
  EXPECT_EQ(fs::status(inData()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LoginKeyMoveTest, AKeyInTheDataFolderIsNeverReplaced) {
  Write(inCache(), "cache key");
  Write(inData(), "data key");
  app::KeepLoginKeyInDataFolder(folders);
  EXPECT_EQ(Read(inData()), "data key");
  EXPECT_EQ(Read(inCache()), "cache key") << "left where it is, with a log line";
}

TEST_F(LoginKeyMoveTest, OneFolderForEverythingMovesNothing) {
  // Now inCache() and inData() name the same file, which must survive.
  folders.cache = folders.data;
  Write(inData(), "key");
  app::KeepLoginKeyInDataFolder(folders);
  EXPECT_EQ(Read(inData()), "key");
}

}  // namespace
