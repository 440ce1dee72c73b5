// The SQLite preference store: what a commit makes durable, what a killed process loses,
// and how an unreadable file is moved aside.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs/sqlite_preferences.h"

using platform::Preferences;
using platform::SqlitePreferences;
namespace fs = std::filesystem;

namespace {

struct LoggedLine {
  std::string level;
  std::string message;
};

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() { platform::log::setObserver(&LogCapture::observe, this); }
  ~LogCapture() { platform::log::setObserver(nullptr, nullptr); }
  std::vector<LoggedLine> errors() const {
    std::vector<LoggedLine> result;
    for (const LoggedLine& line : lines_)
      if (line.level == "error") result.push_back(line);
    return result;
  }

 private:
  static void observe(std::string_view level, std::string_view message, void* self) {
    static_cast<LogCapture*>(self)->lines_.push_back({std::string(level), std::string(message)});
  }
  std::vector<LoggedLine> lines_;
};

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own.
void sqliteExec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Runs `body` in a child process that is then killed with SIGKILL, so no destructor, exit
// handler or buffered write of the child gets a chance to run.
void runAndKill(const std::function<void()>& body) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with status " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

class PrefsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "prefs-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    path = (dir / "prefs.sqlite").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<SqlitePreferences> open() { return SqlitePreferences::Open(path); }

  // The files the store moved aside, without their -wal / -shm companions.
  std::vector<fs::path> movedAside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm") &&
          !name.ends_with("-journal"))
        found.push_back(entry.path());
    }
    return found;
  }

  fs::path dir;
  std::string path;
};

TEST_F(PrefsFileTest, EntriesRoundTripAcrossReopen) {
  const std::map<std::string, Preferences::Value> entries = {
      {"MyCoins", 250},
      {"best_min", INT_MIN},
      {"best_max", INT_MAX},
      {"zero", 0},
      {"empty", std::string()},
      {"quoted", std::string("it's \"quoted\"; DROP TABLE preferences; --")},
      {"percent", std::string("100% _wild_ \\ ?1 :name @x $y")},
      {"utf8", std::string("经典模式 ✓")},
      {"nul", std::string("a\0b", 3)},
      {"long", std::string(100000, 'x')},
      {"key with 'quotes' and spaces", std::string("v")},
  };
  path = (dir / "nested" / "folder" / "prefs.sqlite").string();  // the folder is created
  {
    auto prefs = open();
    ASSERT_TRUE(prefs->isPersistent());
    for (const auto& [key, value] : entries) {
      if (auto* number = std::get_if<int>(&value)) prefs->setInt(key, *number);
      else prefs->setString(key, std::get<std::string>(value));
    }
    EXPECT_EQ(prefs->all(), entries);  // visible before the commit
    prefs->commit();
    EXPECT_FALSE(prefs->hasPendingChanges());
  }
  auto reopened = open();
  EXPECT_EQ(reopened->all(), entries);
  EXPECT_EQ(reopened->getInt("MyCoins", -1), 250);
  EXPECT_EQ(reopened->getString("quoted"), "it's \"quoted\"; DROP TABLE preferences; --");
  EXPECT_EQ(reopened->getInt("absent", -1), -1);
  EXPECT_EQ(reopened->getString("absent", "null"), "null");
}

TEST_F(PrefsFileTest, NothingReachesTheFileBeforeCommit) {
  auto writer = open();
  writer->setInt("score", 10);
  EXPECT_TRUE(writer->hasPendingChanges());
  EXPECT_TRUE(open()->all().empty());
  writer->commit();
  EXPECT_EQ(open()->getInt("score"), 10);
}

TEST_F(PrefsFileTest, ReadingWithTheOtherTypeGivesTheDefault) {
  {
    auto prefs = open();
    prefs->setString("text", "12");
    prefs->setInt("number", 5);
    prefs->commit();
  }
  for (int reopen = 0; reopen < 2; ++reopen) {  // the kinds survive the file too
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("text", 7), 7);
    EXPECT_EQ(prefs->getString("number", "d"), "d");
    EXPECT_TRUE(prefs->hasKey("text"));
    EXPECT_TRUE(prefs->hasKey("number"));
  }
  auto prefs = open();
  prefs->setInt("text", 3);  // a key may change its kind
  prefs->commit();
  EXPECT_EQ(open()->getInt("text"), 3);
  EXPECT_EQ(open()->getString("text", "gone"), "gone");
}

TEST_F(PrefsFileTest, DeletesAreCommitted) {
  {
    auto prefs = open();
    prefs->setInt("a", 1);
    prefs->setInt("b", 2);
    prefs->setString("c", "three");
    prefs->commit();
    prefs->deleteKey("b");
    prefs->deleteKey("never-there");
    EXPECT_FALSE(prefs->hasKey("b"));
    prefs->commit();
  }
  EXPECT_EQ(open()->all(), (std::map<std::string, Preferences::Value>{{"a", 1}, {"c", std::string("three")}}));
  {
    // deleteAll and writes after it go out in the same commit, in that order.
    auto prefs = open();
    prefs->deleteAll();
    EXPECT_TRUE(prefs->all().empty());
    prefs->setInt("d", 4);
    prefs->commit();
  }
  EXPECT_EQ(open()->all(), (std::map<std::string, Preferences::Value>{{"d", 4}}));
  {
    auto prefs = open();
    prefs->setInt("e", 5);
    prefs->deleteKey("e");  // set and deleted between commits: never stored
    prefs->deleteAll();
    prefs->commit();
  }
  EXPECT_TRUE(open()->all().empty());
}

TEST_F(PrefsFileTest, CommittedSaveSurvivesSigkill) {
  runAndKill([&] {
    auto prefs = SqlitePreferences::Open(path);
    prefs->setString("GameDataFor", "{\"board\":[1,2,3]}");
    prefs->setString("lastMoveDataFor", "{\"move\":7}");
    prefs->setInt("GameModeFor", 2);
    prefs->setInt("MyCoins", 120);
    prefs->commit();
    prefs.release();  // the process dies holding it open
  });
  auto prefs = open();
  EXPECT_EQ(prefs->all(), (std::map<std::string, Preferences::Value>{
                              {"GameDataFor", std::string("{\"board\":[1,2,3]}")},
                              {"lastMoveDataFor", std::string("{\"move\":7}")},
                              {"GameModeFor", 2},
                              {"MyCoins", 120},
                          }));
}

TEST_F(PrefsFileTest, UncommittedWritesDieWithTheProcess) {
  {
    auto prefs = open();
    prefs->setInt("MyCoins", 100);
    prefs->setString("GameData", "before");
    prefs->commit();
  }
  runAndKill([&] {
    auto prefs = SqlitePreferences::Open(path);
    prefs->setInt("MyCoins", 999);
    prefs->setString("GameData", "after");
    prefs->setInt("extra", 1);
    prefs->deleteAll();
    prefs->setInt("other", 2);
    prefs.release();
  });
  auto prefs = open();
  EXPECT_EQ(prefs->all(),
            (std::map<std::string, Preferences::Value>{{"MyCoins", 100}, {"GameData", std::string("before")}}));
}

TEST_F(PrefsFileTest, FailedCommitKeepsChangesForTheNextOne) {
  open()->setInt("seen", 1);  // creates the file (the destructor commits)
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  auto prefs = open();
  {
    LogCapture log;
    prefs->commit();  // nothing changed: no attempt, so the lock does not matter
    EXPECT_TRUE(log.errors().empty());
    prefs->setInt("seen", 1);  // same value: still nothing to do
    EXPECT_FALSE(prefs->hasPendingChanges());

    prefs->setInt("a", 1);
    prefs->setString("b", "two");
    prefs->commit();
    EXPECT_TRUE(prefs->hasPendingChanges());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].message.find(path), std::string::npos);
  }
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);

  prefs->deleteKey("seen");
  prefs->commit();
  EXPECT_FALSE(prefs->hasPendingChanges());
  prefs.reset();
  EXPECT_EQ(open()->all(), (std::map<std::string, Preferences::Value>{{"a", 1}, {"b", std::string("two")}}));
}

TEST_F(PrefsFileTest, CommitThatFailsHalfwayLeavesNoPart) {
  {
    auto prefs = open();
    prefs->setInt("a", 0);
    prefs->commit();
  }
  // Writing "m" fails after "a" and "b" went into the transaction.
  sqliteExec(path, "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'm' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto prefs = open();
  prefs->setInt("a", 1);
  prefs->setString("b", "two");
  prefs->setInt("m", 3);
  prefs->setInt("z", 4);
  {
    LogCapture log;
    prefs->commit();
    EXPECT_EQ(log.errors().size(), 1u);
  }
  EXPECT_EQ(open()->all(), (std::map<std::string, Preferences::Value>{{"a", 0}}));

  sqliteExec(path, "DROP TRIGGER refuse");
  prefs->commit();
  EXPECT_EQ(open()->all(),
            (std::map<std::string, Preferences::Value>{{"a", 1}, {"b", std::string("two")}, {"m", 3}, {"z", 4}}));
}

// Ways a file can be unusable; each must be moved aside byte for byte.
struct Damage {
  const char* name;
  std::function<void(const std::string& path)> make;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage kDamages[] = {
    {"garbage",
     [](const std::string& path) {
       std::string bytes;
       for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) % 256));
       writeBytes(path, bytes);
       writeBytes(path + "-wal", "not a log either");
     }},
    {"wrong_columns",
     [](const std::string& path) { sqliteExec(path, "CREATE TABLE preferences (name TEXT, data BLOB)"); }},
    {"newer_schema", [](const std::string& path) { sqliteExec(path, "PRAGMA user_version = 9"); }},
    {"damaged_page",
     [](const std::string& path) {
       {
         auto prefs = SqlitePreferences::Open(path);
         for (int i = 0; i < 300; ++i) prefs->setString("key" + std::to_string(i), std::string(40, 'v'));
       }
       std::string bytes = readBytes(path);
       ASSERT_GT(bytes.size(), 8192u);
       std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xff');
       writeBytes(path, bytes);
     }},
};

class DamagedFileTest : public PrefsFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsFresh) {
  GetParam().make(path);
  const std::string original = readBytes(path);
  const bool hadWal = fs::exists(path + "-wal");
  const std::string originalWal = hadWal ? readBytes(path + "-wal") : "";

  LogCapture log;
  {
    auto prefs = open();
    EXPECT_TRUE(prefs->isPersistent());
    EXPECT_TRUE(prefs->all().empty());
    prefs->setInt("after", 1);
    prefs->commit();
  }
  std::vector<fs::path> aside = movedAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readBytes(aside[0]), original);
  if (hadWal) {
    EXPECT_EQ(readBytes(aside[0].string() + "-wal"), originalWal);
  }

  std::vector<LoggedLine> errors = log.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find(path), std::string::npos) << errors[0].message;
  EXPECT_NE(errors[0].message.find(aside[0].string()), std::string::npos) << errors[0].message;

  // The fresh file is healthy: reopening neither moves it nor loses the new entry.
  EXPECT_EQ(open()->getInt("after"), 1);
  EXPECT_EQ(movedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Prefs, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFileTest, SecondDamagedFileGetsItsOwnName) {
  for (int round = 0; round < 2; ++round) {
    writeBytes(path, "garbage " + std::to_string(round) + std::string(600, '#'));
    open();
  }
  std::vector<fs::path> aside = movedAside();
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(readBytes(aside[0]), readBytes(aside[1]));
}

}  // namespace
