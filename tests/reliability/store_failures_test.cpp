// The preference store when it cannot be used as it should at start: held locked by another
// program past the start-up's wait, its log impossible to create beside it (as in a read-only
// folder), one damaged page. The player's coins and progress are read all the same, the
// intact file is never moved aside, the damaged one is kept and its readable rows rescued,
// the screen says while progress cannot be saved, and what the run changed reaches the file
// once it can be written.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/object.h"
#include "platform/paths.h"
#include "platform/prefs/sqlite_preferences.h"
#include "platform/widgets/fade_group.h"
#include "shell/save_notice.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFillers = 3000;

class StoreFailuresTest : public testing_support::GameTest {
 public:
  std::string data() const { return dir.path() + "/data"; }
  std::string file() const { return platform::PrefsFilePath(data()); }

  // A returning player's store: 1000 coins, terms accepted, a best score, and enough other
  // rows that the table spans many pages.
  void makeStore() {
    game.reset();
    fs::remove_all(data());
    auto store = platform::SqlitePreferences::Open(file());
    store->setInt("MyCoins", 1000);
    store->setInt("protoAccept", 1);
    store->setInt("bestscore_classic", 4200);
    for (int i = 0; i < kFillers; ++i) store->setString("filler" + std::to_string(10000 + i), std::string(40, 'v'));
    store->commit();
  }
  bool noticeShown() {
    platform::Object* notice = runtime().root().find("SaveNotice");
    return notice && notice->activeSelf() && notice->get<platform::FadeGroup>()->alpha() > 0.99f;
  }
  // Frames in real time until `done` or `seconds` pass (the writer retries on the clock).
  bool framesUntil(const std::function<bool()>& done, float seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      frames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  int storedInt(const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT int_value FROM preferences WHERE key = ?1", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const int value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : -1;
    sqlite3_finalize(select);
    sqlite3_close(db);
    return value;
  }
  int movedAside() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(data()))
      n += entry.path().filename().string().find(".corrupt-") != std::string::npos &&
           !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm");
    return n;
  }
};

TEST_F(StoreFailuresTest, APlayerKeepsTheirProgressAndIsToldWhileItCannotBeSaved) {
  struct Case {
    const char* what;
    // Spoils the store before the launch; gives back what mends it (or nothing).
    std::function<std::function<void()>(StoreFailuresTest&)> spoil;
    bool rescued;  // a damaged file: moved aside, its rows in a fresh one
  };
  const Case cases[] = {
      {"locked by another program for longer than the start-up waits",
       [](StoreFailuresTest& t) -> std::function<void()> {
         auto* held = new sqlite3*(nullptr);
         sqlite3_open_v2(t.file().c_str(), held, SQLITE_OPEN_READWRITE, nullptr);
         sqlite3_exec(*held, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                             "UPDATE preferences SET int_value = int_value WHERE key = 'MyCoins'",
                      nullptr, nullptr, nullptr);
         return [held] {
           sqlite3_exec(*held, "COMMIT", nullptr, nullptr, nullptr);
           sqlite3_close(*held);
           delete held;
         };
       },
       false},
      {"no log file can be made beside it (as in a read-only folder)",
       [](StoreFailuresTest& t) -> std::function<void()> {
         fs::remove(t.file() + "-wal");
         fs::create_directory(t.file() + "-wal");
         return [&t] { fs::remove(t.file() + "-wal"); };
       },
       false},
      {"one damaged page",
       [](StoreFailuresTest& t) -> std::function<void()> {
         std::fstream f(t.file(), std::ios::in | std::ios::out | std::ios::binary);
         const auto size = fs::file_size(t.file());
         f.seekp(std::streamoff(size / 4096 / 2 * 4096));
         const std::string garbage(4096, '\xA5');
         f.write(garbage.data(), std::streamsize(garbage.size()));
         return nullptr;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeStore();
    const std::function<void()> mend = c.spoil(*this);
    launch();
    startMenu();

    // The player's own coins and terms, not a blank profile.
    EXPECT_EQ(runtime().prefs().getInt("MyCoins", 0), 1000);
    EXPECT_EQ(runtime().prefs().getInt("bestscore_classic", 0), 4200);
    EXPECT_EQ(runtime().prefs().getInt("protoAccept", -1), 1);
    EXPECT_EQ(run("print active protoPanel\n"), "false\n");
    EXPECT_EQ(movedAside(), c.rescued ? 1 : 0);

    runtime().prefs().setInt("MyCoins", 900);  // a purchase during the trouble
    if (mend) {
      EXPECT_TRUE(framesUntil([&] { return noticeShown(); }, 2)) << "no notice while progress cannot be saved";
      EXPECT_EQ(run("print text SaveNotice/txt_title\n"), std::string(shell::SaveNotice::kTitle) + "\n");
      mend();
      EXPECT_TRUE(framesUntil([&] { return !runtime().root().find("SaveNotice")->activeSelf(); }, 3))
          << "the notice stays after saving works again";
    } else {
      seconds(1);
      EXPECT_FALSE(noticeShown()) << "a rescued store saves at once";
    }
    EXPECT_EQ(runtime().prefs().getInt("MyCoins", 0), 900);
    EXPECT_EQ(runtime().prefs().getInt("bestscore_classic", 0), 4200);
    game.reset();
    EXPECT_EQ(storedInt("MyCoins"), 900);
    EXPECT_EQ(storedInt("bestscore_classic"), 4200);
    EXPECT_EQ(storedInt("protoAccept"), 1);
    if (c.rescued) {
      auto reopened = platform::SqlitePreferences::Open(file());
      EXPECT_GT(reopened->all().size(), size_t(kFillers / 2)) << "most rows are rescued";
      EXPECT_LT(reopened->all().size(), size_t(kFillers)) << "the damaged page costs its rows";
      reopened.reset();
      EXPECT_EQ(movedAside(), 1) << "the fresh file is whole";
    }
    launch();
  }
}

}  // namespace
