// The SQLite preference store: what a commit makes durable, what a killed process loses,
// how the writer thread writes each frame's batch in order, and how an unreadable file is
// moved aside.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/hook_slot.h"
#include "platform/log.h"
#include "platform/memory_preferences.h"
#include "platform/prefs/sqlite_preferences.h"
#include "platform/runtime.h"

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
    prefs->waitForWriter();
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
  writer->waitForWriter();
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
  prefs->waitForWriter();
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

// A watcher hears every change of its key, in the call that made it, and nothing else;
// the same for the file store and the one in memory.
TEST_F(PrefsFileTest, WatchersHearEachChangeOfTheirKeyAtOnce) {
  auto file = open();
  platform::MemoryPreferences memory;
  for (Preferences* prefs : std::vector<Preferences*>{file.get(), &memory}) {
    std::vector<std::string> heard;
    platform::HookConnection watch = prefs->watch("a", [&] { heard.push_back(prefs->getString("a", "-")); });
    platform::HookConnection other = prefs->watch("b", [&] { heard.push_back("b"); });
    prefs->setString("a", "one");
    prefs->setString("a", "one");  // the value it holds: no change
    prefs->setString("a", "two");
    prefs->setInt("c", 3);
    prefs->deleteKey("a");
    prefs->deleteKey("a");  // gone already
    prefs->setInt("b", 2);
    prefs->deleteAll();
    EXPECT_EQ(heard, (std::vector<std::string>{"one", "two", "-", "b", "-", "b"}));
    heard.clear();
    watch.reset();
    prefs->setString("a", "three");
    EXPECT_TRUE(heard.empty()) << "a watch ends with its connection";
  }
}

TEST_F(PrefsFileTest, CommittedSaveSurvivesSigkill) {
  runAndKill([&] {
    auto prefs = SqlitePreferences::Open(path);
    prefs->setString("GameDataFor", "{\"board\":[1,2,3]}");
    prefs->setString("lastMoveDataFor", "{\"move\":7}");
    prefs->setInt("GameModeFor", 2);
    prefs->setInt("MyCoins", 120);
    prefs->commit();
    prefs->waitForWriter();  // the batch reached SQLite (no checkpoint, no fsync asked for)
    prefs.release();         // the process dies holding it open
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
    prefs->waitForWriter();
    EXPECT_TRUE(prefs->hasPendingChanges());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].message.find(path), std::string::npos);
  }
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);

  prefs->deleteKey("seen");
  prefs->commit();
  prefs->waitForWriter();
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
    prefs->waitForWriter();
    EXPECT_EQ(log.errors().size(), 1u);
  }
  EXPECT_EQ(open()->all(), (std::map<std::string, Preferences::Value>{{"a", 0}}));

  sqliteExec(path, "DROP TRIGGER refuse");
  prefs->commit();  // nothing new: asks the writer to try the failed batch again
  prefs->waitForWriter();
  EXPECT_EQ(open()->all(),
            (std::map<std::string, Preferences::Value>{{"a", 1}, {"b", std::string("two")}, {"m", 3}, {"z", 4}}));
}

// --- The writer thread: commit() hands each frame's batch over; the writer writes them in order.

// Every row the file's table gains or loses, in order, as recorded by triggers.
void addAudit(const std::string& path) {
  sqliteExec(path, "CREATE TABLE audit (n INTEGER PRIMARY KEY, op TEXT NOT NULL)");
  sqliteExec(path, "CREATE TRIGGER audit_set AFTER INSERT ON preferences "
                   "BEGIN INSERT INTO audit (op) VALUES ('set ' || NEW.key); END");
  sqliteExec(path, "CREATE TRIGGER audit_delete AFTER DELETE ON preferences "
                   "BEGIN INSERT INTO audit (op) VALUES ('delete ' || OLD.key); END");
}

std::vector<std::string> readAudit(const std::string& path) {
  std::vector<std::string> ops;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT op FROM audit ORDER BY n", -1, &select, nullptr), SQLITE_OK);
  while (select && sqlite3_step(select) == SQLITE_ROW)
    ops.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
  sqlite3_finalize(select);
  sqlite3_close(db);
  return ops;
}

// The rows of a file as they are, read through a connection of its own (no store, so no
// flush and no checkpoint of its own when done).
std::map<std::string, Preferences::Value> readRows(const std::string& path) {
  std::map<std::string, Preferences::Value> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM preferences", -1, &select, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  while (select && sqlite3_step(select) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))) == "int")
      rows[key] = sqlite3_column_int(select, 2);
    else
      rows[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 3)),
                              size_t(sqlite3_column_bytes(select, 3)));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

// What the store is to do, written out plainly: what readers see, each frame's batch, and
// the file and the audit after the writer has applied the batches one by one, in order.
struct ModelStore {
  using Value = Preferences::Value;
  std::map<std::string, Value> values, file;
  bool clearAll = false;
  std::map<std::string, std::optional<Value>> changes;
  std::vector<std::string> audit;

  void set(const std::string& key, const Value& value) {
    auto it = values.find(key);
    if (it != values.end() && it->second == value) return;
    values[key] = value;
    changes[key] = value;
  }
  void erase(const std::string& key) {
    if (values.erase(key)) changes[key] = std::nullopt;
  }
  void eraseAll() {
    if (values.empty()) return;
    values.clear();
    changes.clear();
    clearAll = true;
  }
  void commit() {
    if (clearAll) {
      for (const auto& [key, value] : file) audit.push_back("delete " + key);
      file.clear();
    }
    for (const auto& [key, change] : changes) {
      if (change) {
        file[key] = *change;
        audit.push_back("set " + key);
      } else if (file.erase(key)) {
        audit.push_back("delete " + key);
      }
    }
    clearAll = false;
    changes.clear();
  }
};

class PrefsWriterTest : public PrefsFileTest {
 protected:
  // A file with the table, one entry and the audit triggers.
  void makeAuditedFile() {
    {
      auto prefs = open();
      prefs->setInt("seen", 1);
    }
    addAudit(path);
  }
};

TEST_F(PrefsWriterTest, ReadsSeeWritesBeforeTheWriterRuns) {
  makeAuditedFile();
  auto prefs = open();
  prefs->holdWriter(true);
  const std::string withNul("save\0game\0", 10);
  for (int frame = 0; frame < 5; ++frame) {
    prefs->setInt("moves", frame);
    prefs->setString("GameData", withNul + std::to_string(frame));
    if (frame == 2) prefs->deleteKey("seen");
    prefs->commit();
    // Read at once, from the in-memory copy: the writer has not run.
    EXPECT_EQ(prefs->getInt("moves", -1), frame);
    EXPECT_EQ(prefs->getString("GameData"), withNul + std::to_string(frame));
    EXPECT_EQ(prefs->hasKey("seen"), frame < 2);
    EXPECT_TRUE(prefs->hasPendingChanges());
  }
  EXPECT_EQ(readRows(path), (std::map<std::string, Preferences::Value>{{"seen", 1}}));
  EXPECT_TRUE(readAudit(path).empty());

  prefs->waitForWriter();  // lets the writer go
  EXPECT_FALSE(prefs->hasPendingChanges());
  EXPECT_EQ(readRows(path), prefs->all());
  EXPECT_EQ(prefs->all(), (std::map<std::string, Preferences::Value>{{"GameData", withNul + "4"}, {"moves", 4}}));
  // Five batches, five transactions, in the order of the frames (and of the keys in a frame).
  EXPECT_EQ(readAudit(path), (std::vector<std::string>{"set GameData", "set moves", "set GameData", "set moves",
                                                       "set GameData", "set moves", "delete seen", "set GameData",
                                                       "set moves", "set GameData", "set moves"}));
}

TEST_F(PrefsWriterTest, ManyFramesOfWritesEndInTheFileExactly) {
  makeAuditedFile();
  ModelStore model;
  model.values = model.file = {{"seen", 1}};
  std::mt19937 rng(424242);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  // Texts of a saved game's size (3-10 KB) with NUL bytes, quotes and UTF-8 in them.
  const std::string pieces[] = {std::string("\0", 1), "'", "\"", "é", "<block row=\"3\"/>", "经典", "x"};
  auto text = [&] {
    std::string t;
    const size_t size = pick(2) ? size_t(3000 + pick(7000)) : size_t(pick(20));
    while (t.size() < size) t += pieces[pick(7)];
    return t;
  };

  auto prefs = open();
  for (int frame = 0; frame < 400; ++frame) {
    if (frame % 50 == 10) prefs->holdWriter(true);  // let batches queue up behind a slow disk
    if (frame % 50 == 25) prefs->holdWriter(false);
    for (int op = pick(5); op > 0; --op) {
      const std::string key = "k" + std::to_string(pick(12));
      switch (pick(10)) {
        case 0: case 1: case 2: case 3: {
          std::string value = text();
          prefs->setString(key, value);
          model.set(key, value);
          break;
        }
        case 4: case 5: case 6: {
          int value = pick(4) - 1;  // often the same value again: not a change
          prefs->setInt(key, value);
          model.set(key, value);
          break;
        }
        default:
          prefs->deleteKey(key);
          model.erase(key);
      }
    }
    if (pick(40) == 0) {
      prefs->deleteAll();
      model.eraseAll();
      if (pick(2)) {
        prefs->setInt("after_all", frame);
        model.set("after_all", frame);
      }
    }
    prefs->commit();
    model.commit();
    ASSERT_EQ(prefs->all(), model.values) << "frame " << frame;
  }
  prefs->waitForWriter();
  EXPECT_FALSE(prefs->hasPendingChanges());
  EXPECT_EQ(model.values, model.file);
  EXPECT_EQ(readRows(path), model.file);
  // Every write once, none lost or doubled, in the order of the frames.
  std::vector<std::string> audit = readAudit(path);
  EXPECT_EQ(audit.size(), model.audit.size());
  EXPECT_TRUE(audit == model.audit);
  prefs.reset();
  EXPECT_EQ(open()->all(), model.file);
}

TEST_F(PrefsWriterTest, FailedWritesAreRetriedInOrderWithNewerBatches) {
  makeAuditedFile();
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &blocker), SQLITE_OK);
  auto lock = [&] { ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); };
  auto unlock = [&] { ASSERT_EQ(sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK); };
  const std::string withNul("b\0b", 3);

  auto prefs = open();
  {
    LogCapture log;
    lock();
    prefs->setInt("a", 1);
    prefs->setString("b", withNul);
    prefs->commit();
    prefs->waitForWriter();  // failure 1: logged
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(prefs->hasPendingChanges());

    prefs->setInt("a", 2);
    prefs->deleteKey("b");
    prefs->setInt("c", 3);
    prefs->commit();
    prefs->waitForWriter();  // failure 2, with both frames: logged
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_NE(log.errors()[1].message.find("cannot save 3 change(s)"), std::string::npos) << log.errors()[1].message;

    prefs->commit();  // nothing new: one more try
    prefs->waitForWriter();  // failure 3: not logged
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(readRows(path), (std::map<std::string, Preferences::Value>{{"seen", 1}}));
    EXPECT_EQ(prefs->getInt("a"), 2);  // readers never noticed

    unlock();
    prefs->setInt("d", 4);
    prefs->commit();
    prefs->waitForWriter();
    EXPECT_FALSE(prefs->hasPendingChanges());
    EXPECT_EQ(log.errors().size(), 2u);
  }
  EXPECT_EQ(readRows(path), (std::map<std::string, Preferences::Value>{{"seen", 1}, {"a", 2}, {"c", 3}, {"d", 4}}));
  // One transaction of the three frames, in order: "b" was set and deleted again, so the
  // file never held it; nothing is written twice.
  EXPECT_EQ(readAudit(path), (std::vector<std::string>{"set a", "set c", "set d"}));

  // A deleteAll in a failed batch: the retry deletes first, then writes what came after.
  {
    LogCapture log;
    lock();
    prefs->setInt("a", 5);
    prefs->commit();
    prefs->deleteAll();
    prefs->setString("e", "five");
    prefs->commit();
    prefs->setInt("f", 6);
    prefs->commit();
    prefs->waitForWriter();
    EXPECT_FALSE(log.errors().empty());
    EXPECT_TRUE(prefs->hasPendingChanges());
    unlock();
    prefs->commit();
    prefs->waitForWriter();
    EXPECT_FALSE(prefs->hasPendingChanges());
  }
  EXPECT_EQ(readRows(path), (std::map<std::string, Preferences::Value>{{"e", std::string("five")}, {"f", 6}}));
  std::vector<std::string> audit = readAudit(path);
  ASSERT_GE(audit.size(), 3u);
  // Whatever batches the writer got to try together, the frames' order holds: the first
  // frame (a = 5) alone, or nothing of it, then the delete of every row, then e and f.
  std::vector<std::string> tail(audit.begin() + 3, audit.end());
  std::vector<std::string> alone = {"set a", "delete a", "delete c", "delete d", "delete seen", "set e", "set f"};
  std::vector<std::string> merged = {"delete a", "delete c", "delete d", "delete seen", "set e", "set f"};
  EXPECT_TRUE(tail == alone || tail == merged) << ::testing::PrintToString(tail);
  sqlite3_close(blocker);
}

TEST_F(PrefsWriterTest, DestructionWritesEverythingQueuedAndPending) {
  std::map<std::string, Preferences::Value> expected;
  {
    auto prefs = open();
    prefs->holdWriter(true);
    for (int frame = 0; frame < 50; ++frame) {
      prefs->setString("doc" + std::to_string(frame % 7), std::string(5000, char('a' + frame % 26)));
      prefs->setInt("frame", frame);
      prefs->commit();
    }
    prefs->setInt("not_committed", 1);  // set after the last frame's commit
    expected = prefs->all();
  }  // the writer is still held here: destruction lets it go and waits for it
  EXPECT_EQ(readRows(path), expected);
  EXPECT_EQ(open()->all(), expected);
}

TEST_F(PrefsWriterTest, FlushCheckpointsTheLogIntoTheDatabaseFile) {
  auto prefs = open();
  prefs->setInt("seen", 1);
  prefs->flush();
  const std::string copy = (dir / "copy.sqlite").string();
  // The database file alone, without its -wal log: what a power cut leaves at worst.
  auto databaseAlone = [&] {
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    return readRows(copy);
  };
  prefs->setInt("moves", 1);
  prefs->setString("GameData", "board");
  prefs->commit();
  prefs->waitForWriter();
  EXPECT_EQ(readRows(path).size(), 3u);  // written, in the log
  EXPECT_EQ(databaseAlone(), (std::map<std::string, Preferences::Value>{{"seen", 1}}));
  prefs->setInt("moves", 2);
  prefs->flush();
  EXPECT_FALSE(prefs->hasPendingChanges());
  EXPECT_EQ(databaseAlone(), (std::map<std::string, Preferences::Value>{
                                 {"seen", 1}, {"moves", 2}, {"GameData", std::string("board")}}));
}

TEST_F(PrefsWriterTest, DestructionNamesWhatItCouldNotWrite) {
  open()->setInt("seen", 1);
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  {
    auto prefs = open();
    prefs->setInt("a", 1);
    prefs->setInt("b", 2);
    prefs->commit();
  }
  std::vector<LoggedLine> errors = log.errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().message.find("2 change(s) to " + path + " could not be saved before closing"),
            std::string::npos)
      << errors.back().message;
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);
  EXPECT_EQ(open()->all(), (std::map<std::string, Preferences::Value>{{"seen", 1}}));
}

TEST_F(PrefsFileTest, KillRightAfterCommitLeavesTheOldStateOrTheWholeBatch) {
  const std::map<std::string, Preferences::Value> before = {{"GameData", std::string("old")}, {"moves", 1}};
  const std::map<std::string, Preferences::Value> after = {
      {"GameData", std::string(8000, 'n')}, {"lastMoveData", std::string(6000, 'u')}, {"moves", 2}};
  int sawAfter = 0;
  for (int round = 0; round < 12; ++round) {
    fs::remove(path);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    runAndKill([&] {
      auto prefs = SqlitePreferences::Open(path);
      prefs->setString("GameData", "old");
      prefs->setInt("moves", 1);
      prefs->flush();
      prefs->setString("GameData", std::string(8000, 'n'));
      prefs->setString("lastMoveData", std::string(6000, 'u'));
      prefs->setInt("moves", 2);
      prefs->commit();
      // Killed while the writer may be anywhere in the transaction.
      usleep(useconds_t(round * 150));
      prefs.release();
    });
    auto state = open()->all();
    EXPECT_TRUE(state == before || state == after) << "round " << round;
    sawAfter += state == after;
  }
  std::cout << sawAfter << " of 12 kills came after the batch was written\n";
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

namespace {

// Counts the runtime's calls into its preference store.
class CountingPreferences : public platform::MemoryPreferences {
 public:
  void commit() override { ++commits; }
  void flush() override { ++flushes; }
  int commits = 0, flushes = 0;
};

TEST(PrefsDurablePointTest, TheFrameThatLosesFocusFlushesAfterItsCommit) {
  platform::Runtime rt;
  auto counting = std::make_unique<CountingPreferences>();
  CountingPreferences* prefs = counting.get();
  rt.setPrefs(std::move(counting));
  rt.step(1.0f / 60);
  EXPECT_EQ(prefs->commits, 1);
  EXPECT_EQ(prefs->flushes, 0);  // an ordinary frame only commits
  rt.input().focusChanged(true);
  rt.step(1.0f / 60);
  EXPECT_EQ(prefs->flushes, 0);  // gaining focus saves nothing
  rt.input().focusChanged(false);
  rt.step(1.0f / 60);
  EXPECT_EQ(prefs->commits, 3);
  EXPECT_EQ(prefs->flushes, 1);
  rt.step(1.0f / 60);
  EXPECT_EQ(prefs->flushes, 1);
}

}  // namespace
