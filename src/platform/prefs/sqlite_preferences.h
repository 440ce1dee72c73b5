#pragma once
// The preference store kept in an SQLite file in the data folder.
//
// Reads and writes go to an in-memory copy; commit() writes every change made since the
// previous commit in one transaction, so a save that touches several keys lands whole or
// not at all. A file that cannot be opened or read is moved aside (never deleted) and the
// store starts from defaults. See docs/persistence.md.

#include <memory>
#include <optional>
#include <string>

#include "platform/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferences : public Preferences {
 public:
  // Opens or creates the store at `path` (its folder is created if needed). Never fails:
  // without a usable file the store keeps its entries in memory and logs why.
  static std::unique_ptr<SqlitePreferences> Open(const std::string& path);
  ~SqlitePreferences() override;  // commits what is still pending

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
  void commit() override;

  // True while changes wait for a successful commit (tests, the exit path).
  bool hasPendingChanges() const { return clearAll_ || !pending_.empty(); }
  // True when the store has a database file behind it.
  bool isPersistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  // Why a file could not be used; `unreadable` tells a damaged file (moved aside) from a
  // passing problem such as a lock or a full disk (left alone).
  struct OpenProblem {
    std::string reason;
    bool unreadable = false;
  };

  explicit SqlitePreferences(std::string path);
  void set(const std::string& key, Value value);
  // Opens the file and loads every entry; on failure leaves no connection open.
  std::optional<OpenProblem> openDatabase();
  OpenProblem problemOf(int sqliteCode) const;
  // Checks and reads the file without writing to it.
  std::optional<OpenProblem> readAll();
  // Journal mode, table and statements; the first writes to the file.
  std::optional<OpenProblem> prepareForWriting();
  bool loadEntries(std::string& reason);
  void closeDatabase();
  // Renames the file and its journal files to `<path>.corrupt-<timestamp>`.
  bool moveAside(std::string& newPath);
  bool writePending(std::string& reason);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  int schemaVersion_ = 0;  // of the file as found
  bool hasTable_ = false;

  std::map<std::string, Value> values_;                  // what readers see
  std::map<std::string, std::optional<Value>> pending_;  // changes since the last commit; nullopt = deleted
  bool clearAll_ = false;                                // deleteAll() since the last commit
  int failedCommits_ = 0;                                // in a row, for the retry log
};

}  // namespace platform
