// Chooses the storage engine from the server's settings.

#include <stdexcept>

#include "profile_server/player_store.h"
#include "profile_server/postgres_player_store.h"
#include "profile_server/sqlite_player_store.h"

namespace profile_server {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::unique_ptr<PlayerStore> OpenPlayerStore(const StorageSettings& settings) {
  const std::string& db = settings.database;
  // Tested first, because any text that is not a PostgreSQL URL is taken for a SQLite path below.
  if (StartsWith(db, "postgresql://") || StartsWith(db, "postgres://"))
    return std::make_unique<PostgresPlayerStore>(db, settings.ranks);
  if (!settings.ranks.empty()) throw std::runtime_error("--ranks goes with a PostgreSQL database");
  // "sqlite:a.db" becomes "a.db"; ":memory:" passes through unchanged.
  std::string path = StartsWith(db, "sqlite:") ? db.substr(7) : db;
  if (path.empty()) throw std::runtime_error("no SQLite file given (sqlite:PATH)");
  return std::make_unique<SqlitePlayerStore>(path);
}

}  // namespace profile_server
