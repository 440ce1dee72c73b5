#pragma once
// The preference store kept in an SQLite file in the data folder.
//
// Reads and writes go to an in-memory copy, which is what readers see. commit() (once per
// frame, on the main thread) moves the changes made since the previous commit into a batch
// and hands it to a writer thread, which writes each batch in one transaction, in order, so
// a save that touches several keys lands whole or not at all and the frame never waits for
// the disk. flush() waits for the writer and makes the file survive a power cut.
//
// At start a file that is locked is waited for (kOpenWaitMs). A file that can be read but
// not written (a read-only folder, a full disk, a lock that outlasts the wait) is read
// read-only and never moved aside; the writer then retries the open in the background and,
// once it opens, writes this run's changes over it. A damaged file is moved aside (never
// deleted) after every row it still gives has been rescued into a fresh one. See
// docs/persistence.md.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferences : public Preferences {
 public:
  // Opens or creates the store at `path` (its folder is created if needed). Never fails:
  // without a usable file the store keeps its entries in memory and logs why.
  static std::unique_ptr<SqlitePreferences> Open(const std::string& path);

  // How long the start-up waits for a file another process holds locked.
  static constexpr int kOpenWaitMs = 2000;
  // How often the writer tries again to open a file it could not use at start.
  static constexpr std::chrono::milliseconds kReopenInterval{500};
  ~SqlitePreferences() override;  // flushes what is still pending; names what it could not write

  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  int getInt(const std::string& key, int defaultValue = 0) const override;
  std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
  void setInt(const std::string& key, int value) override;
  void setString(const std::string& key, const std::string& value) override;
  bool hasKey(const std::string& key) const override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  std::map<std::string, Value> all() const override;
  // Cheap: moves this frame's changes to the writer's queue (or, after a failed write and
  // with nothing new, asks the writer to try the failed batch again). Never touches the file.
  void commit() override;
  // commit(), then waits until the writer has tried everything queued, tries a failed batch
  // once more, and checkpoints the log into the database with fsyncs (PRAGMA
  // wal_checkpoint(FULL)): what was written survives a power cut. Blocks on the disk.
  void flush() override;

  // Waits until the writer has tried every batch handed to it so far, without retrying a
  // failed one or checkpointing (tests, benchmarks, the headless runner).
  void waitForWriter();
  // Tests: while held, the writer takes no new batch (commits queue up). flush(),
  // waitForWriter() and the destructor let it go again.
  void holdWriter(bool held);

  // True while changes have not been written to the file: not yet committed, queued for the
  // writer, being written, or kept after a failed write (tests, the exit path).
  bool hasPendingChanges() const;
  // True when the store has a database file behind it open for writing.
  bool isPersistent() const { return persistent_; }
  // A file behind it and the last write (if any) went through.
  bool savesWork() const override { return persistent_ && !writesFailing_; }
  const std::string& path() const { return path_; }

 private:
  // Why a file could not be used; `unreadable` tells a damaged file (moved aside) from a
  // passing problem such as a lock or a full disk (left alone).
  struct OpenProblem {
    std::string reason;
    bool unreadable = false;
  };

  explicit SqlitePreferences(std::string path);
  // Open's work before the writer starts: the file, or a fresh one after moving it aside.
  void openOrRecover();
  void set(const std::string& key, Value value);
  using Entries = std::map<std::string, Value>;
  // Opens the file for writing and loads every entry into `entries`, waiting `waitMs` for a
  // lock; on failure leaves no connection open.
  std::optional<OpenProblem> openDatabase(Entries& entries, int waitMs);
  OpenProblem problemOf(int sqliteCode) const;
  // Checks and reads the file without writing to it.
  std::optional<OpenProblem> readAll(Entries& entries);
  // Journal mode, table and statements; the first writes to the file.
  std::optional<OpenProblem> prepareForWriting();
  bool loadEntries(Entries& entries, std::string& reason);
  // Reads the file through a read-only connection of its own: every entry when it is whole
  // (`whole`), else every row that can still be read before and after the damage. nullopt
  // when nothing of it can be read as this game's store.
  std::optional<Entries> readOnly(bool& whole, std::string& reason) const;
  // On the writer thread: one more try to open the file for writing.
  void tryReopen();
  // Main thread: the entries of a file opened late join what this run has changed.
  void adoptReopened(Entries file);
  void closeDatabase();
  // Renames the file and its journal files to `<path>.corrupt-<timestamp>`.
  bool moveAside(std::string& newPath);
  // Changes of one or more frames, in the order the writer applies them: deleteAll first if
  // `clearAll`, then each key (nullopt = deleted).
  struct Batch {
    bool clearAll = false;
    std::map<std::string, std::optional<Value>> changes;
    size_t count() const { return changes.size() + (clearAll ? 1 : 0); }
    // Appends a newer batch: the result is what writing this one, then `newer`, gives.
    void append(Batch&& newer);
  };
  // What the writer is asked to do, in order.
  struct Task {
    enum Kind { write, retry, flush } kind = write;
    Batch batch;         // write
    uint64_t flushId = 0;  // flush
  };

  void startWriter();
  void stopWriter();
  void writerLoop();
  // On the writer thread (or with the writer stopped): one transaction.
  bool writeBatch(const Batch& batch, std::string& reason);
  // On the writer thread: PRAGMA wal_checkpoint(FULL).
  bool checkpoint(std::string& reason);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  int schemaVersion_ = 0;  // of the file as found
  bool hasTable_ = false;
  bool wal_ = false;  // journal_mode=WAL took (synchronous=NORMAL then; FULL otherwise)

  std::atomic<bool> persistent_{false};     // db_ is open for writing
  std::atomic<bool> writesFailing_{false};  // the last write failed

  // Main thread only.
  std::map<std::string, Value> values_;                  // what readers see
  std::set<std::string> changedThisRun_, deletedThisRun_;  // for a file opened late
  bool clearedThisRun_ = false;
  std::map<std::string, std::optional<Value>> pending_;  // changes since the last commit; nullopt = deleted
  bool clearAll_ = false;                                // deleteAll() since the last commit

  // Shared with the writer thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the writer waits for tasks
  std::condition_variable done_;  // others wait for the writer
  std::deque<Task> tasks_;
  bool busy_ = false;             // the writer works on a task taken off tasks_
  std::optional<Batch> failed_;   // a batch whose write failed, kept for the retry
  bool held_ = false;
  bool stop_ = false;
  uint64_t flushesAsked_ = 0;
  uint64_t flushesDone_ = 0;
  bool reopen_ = false;              // the file could not be used at start: keep trying
  std::optional<Entries> reopened_;  // a late open's entries, for the main thread

  // Writer thread only.
  int failedCommits_ = 0;  // in a row, for the retry log
  std::chrono::steady_clock::time_point lastReopen_{};

  std::thread writer_;
};

}  // namespace platform
