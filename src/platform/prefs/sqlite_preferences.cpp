#include "platform/prefs/sqlite_preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Version 1: one table of typed entries. Bump it (and migrate) when the table changes.
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'text')),"
    " int_value INTEGER,"
    " text_value TEXT"
    ") WITHOUT ROWID";
constexpr const char* kFindTable = "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'preferences'";
constexpr const char* kSetSchemaVersion = "PRAGMA user_version = 1";
constexpr const char* kSelectAll = "SELECT key, kind, int_value, text_value FROM preferences";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO preferences (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM preferences";

// Files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-journal", "-shm"};

// Problems that say nothing about the file itself: another process holds a lock, the disk is
// full or read-only, memory ran out. The file is left where it is.
bool isPassingProblem(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

std::string utcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

bool pathExists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Runs a statement that returns at most one row; `value` gets its first column (nullopt
// when there is no row).
int queryOne(sqlite3* db, const char* sql, std::optional<std::string>& value) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    value = text ? std::string(text) : std::string();
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    value.reset();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return rc;
}

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// One row of kSelectAll: its key, and its value when the row is well-formed.
std::pair<std::string, std::optional<Preferences::Value>> DecodeRow(sqlite3_stmt* select) {
  auto text = [&](int column) {
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
    return bytes ? std::string(bytes, sqlite3_column_bytes(select, column)) : std::string();
  };
  std::string key = text(0);
  const std::string kind = text(1);
  if (kind == "int" && sqlite3_column_type(select, 2) == SQLITE_INTEGER) {
    sqlite3_int64 number = sqlite3_column_int64(select, 2);
    if (number >= INT_MIN && number <= INT_MAX) return {std::move(key), Preferences::Value(static_cast<int>(number))};
  } else if (kind == "text" && sqlite3_column_type(select, 3) == SQLITE_TEXT) {
    return {std::move(key), Preferences::Value(text(3))};
  }
  return {std::move(key), std::nullopt};
}

// A file path as the path part of an SQLite URI ("file:" + this).
std::string UriPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Binds the text of `value` for the duration of the next step.
void bindText(sqlite3_stmt* statement, int index, const std::string& value) {
  sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// Runs a prepared statement that returns no rows and makes it ready for the next use.
bool runOnce(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::string path) : path_(std::move(path)) {}

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const std::string& path) {
  std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(path));
  store->openOrRecover();
  store->startWriter();
  return store;
}

void SqlitePreferences::openOrRecover() {
  const std::string& path = path_;
  if (fs::path parent = fs::path(path).parent_path(); !parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
  }

  Entries entries;
  std::optional<OpenProblem> problem = openDatabase(entries, kOpenWaitMs);
  if (!problem) {
    values_ = std::move(entries);
    return;
  }
  if (!pathExists(path)) {
    // No file and none can be made: the folder is the problem.
    log::error("prefs: cannot create {} ({}); progress is kept in memory and saving is retried", path,
               problem->reason);
    reopen_ = true;
    return;
  }

  // Whatever went wrong, what the file gives when it is only read decides the rest: a
  // readable file is never moved aside.
  bool whole = false;
  std::string readReason;
  std::optional<Entries> read = readOnly(whole, readReason);
  if (read && whole) {
    values_ = std::move(*read);
    log::error("prefs: cannot write {} ({}); its {} entries are read, and saving is retried in the background", path,
               problem->reason, values_.size());
    reopen_ = true;
    return;
  }
  if (!problem->unreadable) {
    // A lock that outlasted the wait, a full disk: the file is left alone and tried again.
    log::error("prefs: cannot use {} ({}); starting from defaults while opening it is retried in the background",
               path, problem->reason);
    reopen_ = true;
    return;
  }

  Entries rescued = read.value_or(Entries{});
  std::string asidePath;
  if (!moveAside(asidePath)) {
    values_ = std::move(rescued);
    log::error("prefs: cannot read {} ({}) and cannot move it aside; {} entries it still gives are kept in memory "
               "for this run", path, problem->reason, values_.size());
    return;
  }
  values_.clear();
  Entries fresh;
  if (std::optional<OpenProblem> freshProblem = openDatabase(fresh, kOpenWaitMs)) {
    values_ = std::move(rescued);
    log::error("prefs: cannot read {} ({}); moved it aside to {}, and cannot create a fresh one ({}); {} entries it "
               "still gave are kept in memory for this run", path, problem->reason, asidePath, freshProblem->reason,
               values_.size());
    return;
  }
  // Every row the damaged file still gave goes into the fresh one at once.
  Batch batch;
  for (const auto& [key, value] : rescued) batch.changes[key] = value;
  std::string writeReason;
  const size_t count = rescued.size();
  values_ = std::move(rescued);
  if (!batch.changes.empty() && !writeBatch(batch, writeReason)) {
    failed_ = std::move(batch);
    writesFailing_ = true;
  }
  log::error("prefs: cannot read {} ({}); moved it aside to {} and rescued the {} entries it still gives into a "
             "fresh file{}", path, problem->reason, asidePath, count,
             writeReason.empty() ? "" : " (not written yet: " + writeReason + ")");
}

SqlitePreferences::~SqlitePreferences() {
  // Program end: everything committed or still pending goes out, and is made durable.
  flush();
  stopWriter();
  // After the flush only a batch whose write failed, the flush's last try included, is left.
  if (failed_)
    log::error("prefs: {} change(s) to {} could not be saved before closing", failed_->count(), path_);
  closeDatabase();
}

std::optional<SqlitePreferences::OpenProblem> SqlitePreferences::openDatabase(Entries& entries, int waitMs) {
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db_, waitMs);
    // Until the file has passed the checks, closing must not fold a WAL into it, so that a
    // damaged file is moved aside exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  std::optional<OpenProblem> problem = rc != SQLITE_OK ? problemOf(rc) : readAll(entries);
  if (!problem) problem = prepareForWriting();
  if (problem) {
    closeDatabase();
    return problem;
  }
  sqlite3_busy_timeout(db_, 100);  // the writer retries a failed batch on its own
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  persistent_ = true;
  return std::nullopt;
}

SqlitePreferences::OpenProblem SqlitePreferences::problemOf(int code) const {
  return {db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), !isPassingProblem(code)};
}

std::optional<SqlitePreferences::OpenProblem> SqlitePreferences::readAll(Entries& entries) {
  // The first read: fails with SQLITE_NOTADB on a file that is not a database.
  std::optional<std::string> verdict;
  if (int rc = queryOne(db_, "PRAGMA quick_check", verdict); rc != SQLITE_OK) return problemOf(rc);
  if (verdict != "ok") {
    // SQLite lists the problems over several lines; one short log line is enough.
    std::string text = verdict.value_or("no answer");
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > 160) text = text.substr(0, 160) + "...";
    return OpenProblem{"integrity check failed: " + text, true};
  }

  std::optional<std::string> version;
  if (int rc = queryOne(db_, "PRAGMA user_version", version); rc != SQLITE_OK) return problemOf(rc);
  schemaVersion_ = std::atoi(version.value_or("0").c_str());
  if (schemaVersion_ > kSchemaVersion)
    return OpenProblem{"unknown schema version " + std::to_string(schemaVersion_), true};

  std::optional<std::string> table;
  if (int rc = queryOne(db_, kFindTable, table); rc != SQLITE_OK) return problemOf(rc);
  hasTable_ = table.has_value();
  if (hasTable_) {
    std::string reason;
    if (!loadEntries(entries, reason)) return OpenProblem{reason, !isPassingProblem(sqlite3_errcode(db_))};
  }
  return std::nullopt;
}

std::optional<SqlitePreferences::OpenProblem> SqlitePreferences::prepareForWriting() {
  // See docs/persistence.md: WAL with synchronous=NORMAL keeps every written commit through a
  // killed process (no fsync per commit); flush() checkpoints with fsyncs for a power cut.
  // Without WAL, NORMAL could damage the file on a power cut, so FULL stays.
  std::optional<std::string> journalMode;
  if (int rc = queryOne(db_, "PRAGMA journal_mode=WAL", journalMode); rc != SQLITE_OK) return problemOf(rc);
  wal_ = journalMode == "wal";
  if (!wal_)
    log::warn("prefs: {} stays in journal mode '{}' (no WAL on this file system); commits remain safe", path_,
              journalMode.value_or("?"));

  auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
  if (int rc = exec(wal_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL"); rc != SQLITE_OK)
    return problemOf(rc);
  if (int rc = hasTable_ ? SQLITE_OK : exec(kCreateTable); rc != SQLITE_OK) return problemOf(rc);
  if (int rc = schemaVersion_ < kSchemaVersion ? exec(kSetSchemaVersion) : SQLITE_OK; rc != SQLITE_OK)
    return problemOf(rc);

  for (auto [sql, statement] : {std::pair{kUpsert, &upsert_}, {kDelete, &remove_}, {kDeleteAll, &removeAll_}}) {
    if (int rc = sqlite3_prepare_v2(db_, sql, -1, statement, nullptr); rc != SQLITE_OK) return problemOf(rc);
  }
  return std::nullopt;
}

bool SqlitePreferences::loadEntries(Entries& entries, std::string& reason) {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  Entries loaded;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    auto [key, value] = DecodeRow(select);
    if (value) loaded[key] = std::move(*value);
    // A single odd row (edited by hand) costs only that entry; readers get the default.
    else log::warn("prefs: ignoring malformed entry '{}' in {}", key, path_);
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  entries = std::move(loaded);
  return true;
}

std::optional<SqlitePreferences::Entries> SqlitePreferences::readOnly(bool& whole, std::string& reason) const {
  whole = false;
  // A file in WAL mode needs its -shm beside it even to be read; where none can be made
  // (a read-only folder) it is read as it stands on disk.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::optional<std::string> verdict;
  if (rc == SQLITE_OK) rc = queryOne(db, "PRAGMA quick_check", verdict);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    db = nullptr;
    rc = sqlite3_open_v2(("file:" + UriPath(path_) + "?immutable=1").c_str(), &db,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = queryOne(db, "PRAGMA quick_check", verdict);
  }
  std::optional<std::string> version, table;
  if (rc == SQLITE_OK) rc = queryOne(db, "PRAGMA user_version", version);
  if (rc == SQLITE_OK) rc = queryOne(db, kFindTable, table);
  if (rc != SQLITE_OK || !table || std::atoi(version.value_or("0").c_str()) > kSchemaVersion) {
    reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return std::nullopt;
  }

  // Rows in key order up to the first that cannot be read, then from the other end back to
  // it: a damaged page costs only the rows on it.
  Entries entries;
  bool readable = false;
  bool complete = false;
  for (const char* order : {" ORDER BY key", " ORDER BY key DESC"}) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, (std::string(kSelectAll) + order).c_str(), -1, &select, nullptr) != SQLITE_OK) break;
    readable = true;
    int step;
    while ((step = sqlite3_step(select)) == SQLITE_ROW) {
      auto [key, value] = DecodeRow(select);
      if (value) entries.emplace(key, std::move(*value));
    }
    sqlite3_finalize(select);
    if (step == SQLITE_DONE) {
      complete = true;
      break;
    }
    reason = sqlite3_errmsg(db);
  }
  sqlite3_close_v2(db);
  if (!readable) return std::nullopt;
  whole = complete && verdict == "ok";
  return entries;
}

void SqlitePreferences::closeDatabase() {
  for (sqlite3_stmt** statement : {&upsert_, &remove_, &removeAll_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  persistent_ = false;
}

bool SqlitePreferences::moveAside(std::string& newPath) {
  std::string base = path_ + ".corrupt-" + utcStamp();
  newPath = base;
  // Never overwrite an earlier copy (two failures within the same second).
  for (int n = 2; pathExists(newPath) || pathExists(newPath + "-wal") || pathExists(newPath + "-journal"); ++n)
    newPath = base + "-" + std::to_string(n);

  std::error_code ec;
  if (pathExists(path_)) {
    fs::rename(path_, newPath, ec);
    if (ec) {
      log::error("prefs: cannot rename {} to {}: {}", path_, newPath, ec.message());
      return false;
    }
  }
  for (const char* suffix : kCompanionSuffixes) {
    if (!pathExists(path_ + suffix)) continue;
    fs::rename(path_ + suffix, newPath + suffix, ec);
    if (ec) log::error("prefs: cannot rename {}{} to {}{}: {}", path_, suffix, newPath, suffix, ec.message());
  }
  return true;
}

int SqlitePreferences::getInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* number = std::get_if<int>(&it->second);
  return number ? *number : defaultValue;
}

std::string SqlitePreferences::getString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* text = std::get_if<std::string>(&it->second);
  return text ? *text : defaultValue;
}

void SqlitePreferences::setInt(const std::string& key, int value) { set(key, value); }
void SqlitePreferences::setString(const std::string& key, const std::string& value) { set(key, value); }

void SqlitePreferences::set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;  // unchanged: nothing to commit
  values_[key] = value;
  deletedThisRun_.erase(key);
  changedThisRun_.insert(key);
  pending_[key] = std::move(value);
  changed(key);
}

bool SqlitePreferences::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SqlitePreferences::deleteKey(const std::string& key) {
  // Before the file is open its rows are unknown: the delete is recorded all the same.
  const bool held = values_.erase(key) != 0;
  if (!held && persistent_) return;
  deletedThisRun_.insert(key);
  changedThisRun_.erase(key);
  pending_[key] = std::nullopt;
  if (held) changed(key);
}

void SqlitePreferences::deleteAll() {
  if (values_.empty() && persistent_) return;
  values_.clear();
  pending_.clear();
  deletedThisRun_.clear();
  changedThisRun_.clear();
  clearedThisRun_ = true;
  clearAll_ = true;
  changedAll();
}

void SqlitePreferences::adoptReopened(Entries file) {
  // This run's changes (and deletes) stand, as the writer puts them on the file too; the
  // file gives everything the run has not touched.
  if (!clearedThisRun_) {
    for (const std::string& key : deletedThisRun_) file.erase(key);
    for (const std::string& key : changedThisRun_)
      if (auto it = values_.find(key); it != values_.end()) file[key] = it->second;
    values_ = std::move(file);
  }
  log::info("prefs: {} can be written again; {} entries", path_, values_.size());
  if (!clearedThisRun_) changedAll();
}

std::map<std::string, Preferences::Value> SqlitePreferences::all() const { return values_; }

void SqlitePreferences::Batch::append(Batch&& newer) {
  if (newer.clearAll) {
    // A deleteAll in the newer batch wipes what this one would have written.
    clearAll = true;
    changes = std::move(newer.changes);
    return;
  }
  for (auto& [key, change] : newer.changes) changes[key] = std::move(change);
}

void SqlitePreferences::commit() {
  {
    std::unique_lock lock(mutex_);
    if (reopened_) {
      Entries file = std::move(*reopened_);
      reopened_.reset();
      lock.unlock();
      adoptReopened(std::move(file));
    }
  }
  if (clearAll_ || !pending_.empty()) {
    // The snapshot is a move of the map: no copy of the values on the main thread.
    Task task;
    task.batch.clearAll = clearAll_;
    task.batch.changes = std::move(pending_);
    pending_.clear();
    clearAll_ = false;
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return;
  }
  // Nothing new: after a failed write, every commit asks for one more try, as long as the
  // writer is not already at work (it would try the failed batch with the next one anyway).
  std::lock_guard lock(mutex_);
  if (failed_ && tasks_.empty() && !busy_) {
    tasks_.push_back(Task{Task::retry, {}, 0});
    wake_.notify_one();
  }
}

void SqlitePreferences::flush() {
  commit();
  std::unique_lock lock(mutex_);
  if (!writer_.joinable()) return;
  held_ = false;
  const uint64_t id = ++flushesAsked_;
  tasks_.push_back(Task{Task::flush, {}, id});
  wake_.notify_one();
  done_.wait(lock, [&] { return flushesDone_ >= id; });
}

void SqlitePreferences::waitForWriter() {
  std::unique_lock lock(mutex_);
  if (!writer_.joinable()) return;
  held_ = false;
  wake_.notify_one();
  done_.wait(lock, [&] { return tasks_.empty() && !busy_; });
}

void SqlitePreferences::holdWriter(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  wake_.notify_one();
}

bool SqlitePreferences::hasPendingChanges() const {
  if (clearAll_ || !pending_.empty()) return true;
  std::lock_guard lock(mutex_);
  // busy_ counts too: the task being worked on may be a batch that is not written yet.
  return failed_ || busy_ ||
         std::any_of(tasks_.begin(), tasks_.end(), [](const Task& task) { return task.kind == Task::write; });
}

void SqlitePreferences::startWriter() {
  writer_ = std::thread([this] { writerLoop(); });
}

void SqlitePreferences::stopWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    held_ = false;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

void SqlitePreferences::writerLoop() {
  std::unique_lock lock(mutex_);
  auto ready = [&] { return (!held_ && !tasks_.empty()) || (stop_ && tasks_.empty()); };
  for (;;) {
    if (reopen_ && !stop_) wake_.wait_for(lock, kReopenInterval, ready);
    else wake_.wait(lock, ready);
    if (reopen_ && !stop_ && std::chrono::steady_clock::now() - lastReopen_ >= kReopenInterval) {
      lock.unlock();
      tryReopen();
      lock.lock();
      // What this run could not write goes out at once.
      if (!reopen_ && failed_ && tasks_.empty()) tasks_.push_back(Task{Task::retry, {}, 0});
    }
    if (!ready()) continue;
    if (tasks_.empty()) return;  // stopping, and nothing left

    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
    // Normally one transaction per frame's batch. A failed batch goes out again together
    // with every newer batch queued behind it (up to a flush), appended in order, so that no
    // change is written before an older one.
    std::optional<Batch> batch;
    if (failed_) {
      batch = std::move(failed_);
      failed_.reset();
      if (task.kind == Task::write) batch->append(std::move(task.batch));
      while (task.kind != Task::flush && !tasks_.empty() && tasks_.front().kind != Task::flush) {
        if (tasks_.front().kind == Task::write) batch->append(std::move(tasks_.front().batch));
        tasks_.pop_front();
      }
    } else if (task.kind == Task::write) {
      batch = std::move(task.batch);
    }
    lock.unlock();

    // The disk work, with the lock released: commit() on the main thread never waits for it.
    // Log lines are written before the state is published, so whoever waits for the writer
    // sees them.
    bool written = true;
    if (batch) {
      std::string reason;
      written = writeBatch(*batch, reason);
      writesFailing_ = !written;
      if (written) {
        if (failedCommits_ > 0) log::info("prefs: saved {} again after {} failed commit(s)", path_, failedCommits_);
        failedCommits_ = 0;
        batch.reset();
      } else {
        // Log the 1st, 2nd, 4th, 8th... failure in a row so that a full disk does not flood
        // the log sixty times a second.
        ++failedCommits_;
        if (isPowerOfTwo(failedCommits_))
          log::error("prefs: cannot save {} change(s) to {} ({}); keeping them to retry (failure {} in a row)",
                     batch->count(), path_, reason, failedCommits_);
      }
    }
    if (task.kind == Task::flush && db_) {
      std::string reason;
      if (!checkpoint(reason))
        log::warn("prefs: cannot make {} durable ({}); a power cut could cost the last saves", path_, reason);
    }

    lock.lock();
    if (batch) failed_ = std::move(batch);
    if (task.kind == Task::flush) flushesDone_ = task.flushId;
    busy_ = false;
    done_.notify_all();
  }
}

void SqlitePreferences::tryReopen() {
  lastReopen_ = std::chrono::steady_clock::now();
  Entries entries;
  if (openDatabase(entries, 0)) return;  // still not usable: the next interval tries again
  std::lock_guard lock(mutex_);
  reopen_ = false;
  reopened_ = std::move(entries);
}

bool SqlitePreferences::checkpoint(std::string& reason) {
  // Without WAL every commit was already synced (synchronous=FULL).
  if (!wal_) return true;
  // FULL: the log is synced, copied into the database, and the database synced.
  int logFrames = 0, copiedFrames = 0;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &copiedFrames);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  if (copiedFrames < logFrames) {
    reason = "another connection kept part of the log";
    return false;
  }
  return true;
}

bool SqlitePreferences::writeBatch(const Batch& batch, std::string& reason) {
  if (!db_) {
    reason = "no database file";
    return false;
  }
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  bool ok = !batch.clearAll || runOnce(removeAll_);
  for (auto it = batch.changes.begin(); ok && it != batch.changes.end(); ++it) {
    const auto& [key, change] = *it;
    if (!change) {
      bindText(remove_, 1, key);
      ok = runOnce(remove_);
      continue;
    }
    bindText(upsert_, 1, key);
    if (const int* number = std::get_if<int>(&*change)) {
      sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
      sqlite3_bind_int64(upsert_, 3, *number);
      sqlite3_bind_null(upsert_, 4);
    } else {
      sqlite3_bind_text(upsert_, 2, "text", -1, SQLITE_STATIC);
      sqlite3_bind_null(upsert_, 3);
      bindText(upsert_, 4, std::get<std::string>(*change));
    }
    ok = runOnce(upsert_);
  }
  if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    reason = sqlite3_errmsg(db_);
    // SQLite may already have rolled back on its own (a full disk does that).
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return ok;
}

}  // namespace platform
