#include "profile_server/sqlite_player_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "profile_server/auth.h"
#include "profile_server/demo_players.h"

namespace profile_server {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  user_id         INTEGER PRIMARY KEY AUTOINCREMENT,
  openid          TEXT NOT NULL UNIQUE,
  user_name       TEXT NOT NULL,
  coin            INTEGER NOT NULL DEFAULT 0,
  high_classic    INTEGER NOT NULL DEFAULT 0,
  high_plus       INTEGER NOT NULL DEFAULT 0,
  high_bomb       INTEGER NOT NULL DEFAULT 0,
  high_hexa       INTEGER NOT NULL DEFAULT 0,
  high_timer      INTEGER NOT NULL DEFAULT 0,
  play_times      INTEGER NOT NULL DEFAULT 0,
  credential_hash TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS players_rank_classic ON players (high_classic DESC, user_id);
CREATE INDEX IF NOT EXISTS players_rank_plus    ON players (high_plus DESC, user_id);
CREATE INDEX IF NOT EXISTS players_rank_bomb    ON players (high_bomb DESC, user_id);
CREATE INDEX IF NOT EXISTS players_rank_timer   ON players (high_timer DESC, user_id);
)sql";

// Version 2 adds credentials, sessions, the history of bests and the refused replays.
constexpr const char* kSchemaV2 = R"sql(
CREATE TABLE IF NOT EXISTS sessions (
  user_id    INTEGER NOT NULL REFERENCES players (user_id),
  token_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (user_id, created_at DESC);
CREATE TABLE IF NOT EXISTS bests (
  user_id INTEGER NOT NULL REFERENCES players (user_id),
  mode    TEXT NOT NULL,
  score   INTEGER NOT NULL,
  replay  TEXT NOT NULL,
  at      INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS bests_by_user ON bests (user_id);
CREATE TABLE IF NOT EXISTS refused_replays (
  user_id INTEGER NOT NULL,
  mode    TEXT NOT NULL,
  claimed INTEGER NOT NULL,
  reason  TEXT NOT NULL,
  at      INTEGER NOT NULL
);
PRAGMA user_version = 2;
)sql";

constexpr const char* kColumns =
    "user_id, openid, user_name, coin, high_classic, high_plus, high_bomb, high_hexa, high_timer, play_times, "
    "credential_hash";

// The ranked column of each mode, in RankMode order. Fixed texts, never built from a request.
constexpr std::array<const char*, kRankModeCount> kRankColumns = {"high_classic", "high_plus", "high_bomb",
                                                                 "high_timer"};

Player ReadPlayer(const Statement& s) {
  Player p;
  p.userId = s.integer(0);
  p.openid = s.text(1);
  p.userName = s.text(2);
  p.coin = s.integer(3);
  p.highClassic = s.integer(4);
  p.highPlus = s.integer(5);
  p.highBomb = s.integer(6);
  p.highHexa = s.integer(7);
  p.highTimer = s.integer(8);
  p.playTimes = s.integer(9);
  p.credentialHash = s.text(10);
  return p;
}

std::string TopSql(const char* column) {
  return std::string("SELECT user_name, ") + column + " FROM players ORDER BY " + column +
         " DESC, user_id ASC LIMIT ?1 OFFSET ?2";
}

// Place = 1 + players with a higher score + players with the same score registered earlier.
std::string RankOfSql(const char* column) {
  std::string c = column;
  return "SELECT p.user_name, p." + c + ", 1 + (SELECT COUNT(*) FROM players q WHERE q." + c + " > p." + c +
         ") + (SELECT COUNT(*) FROM players q WHERE q." + c + " = p." + c +
         " AND q.user_id < p.user_id) FROM players p WHERE p.user_id = ?1";
}

int UserVersion(Database& db) {
  Statement s(db.handle(), "PRAGMA user_version");
  return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

bool HasColumn(Database& db, const char* table, const char* column) {
  Statement s(db.handle(), std::string("PRAGMA table_info(") + table + ")");
  while (s.step())
    if (s.text(1) == column) return true;
  return false;
}

}  // namespace

struct SqlitePlayerStore::Statements {
  Statement byId, byOpenid, rename, insertNew, insertFull, update, claim;
  Statement addSession, trimSessions, sessions;
  Statement addBest, bests, addRefused, refused;
  std::array<std::unique_ptr<Statement>, kRankModeCount> top, rankOf;

  explicit Statements(sqlite3* db)
      : byId(db, std::string("SELECT ") + kColumns + " FROM players WHERE user_id = ?1"),
        byOpenid(db, std::string("SELECT ") + kColumns + " FROM players WHERE openid = ?1"),
        rename(db, "UPDATE players SET user_name = ?2 WHERE user_id = ?1"),
        insertNew(db,
                  "INSERT INTO players (openid, user_name, credential_hash) VALUES (?1, ?2, ?3) "
                  "ON CONFLICT (openid) DO NOTHING"),
        insertFull(db,
                   "INSERT INTO players (openid, user_name, coin, high_classic, high_plus, high_bomb, high_hexa, "
                   "high_timer, play_times, credential_hash) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
        // A best keeps the greater value: MAX over NULL would be NULL, hence the COALESCE.
        update(db,
               "UPDATE players SET coin = COALESCE(?2, coin), "
               "high_classic = MAX(high_classic, COALESCE(?3, high_classic)), "
               "high_plus = MAX(high_plus, COALESCE(?4, high_plus)), "
               "high_bomb = MAX(high_bomb, COALESCE(?5, high_bomb)), "
               "high_hexa = MAX(high_hexa, COALESCE(?6, high_hexa)), "
               "high_timer = MAX(high_timer, COALESCE(?7, high_timer)), "
               "play_times = COALESCE(?8, play_times) WHERE user_id = ?1"),
        claim(db, "UPDATE players SET credential_hash = ?2 WHERE user_id = ?1 AND credential_hash = ''"),
        addSession(db, "INSERT INTO sessions (user_id, token_hash, created_at) VALUES (?1, ?2, ?3)"),
        trimSessions(db,
                     "DELETE FROM sessions WHERE user_id = ?1 AND rowid NOT IN (SELECT rowid FROM sessions "
                     "WHERE user_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT ?2)"),
        sessions(db,
                 "SELECT token_hash FROM sessions WHERE user_id = ?1 AND created_at >= ?2 "
                 "ORDER BY created_at DESC, rowid DESC"),
        addBest(db, "INSERT INTO bests (user_id, mode, score, replay, at) VALUES (?1, ?2, ?3, ?4, ?5)"),
        bests(db, "SELECT user_id, mode, score, replay, at FROM bests WHERE user_id = ?1 ORDER BY rowid"),
        addRefused(db, "INSERT INTO refused_replays (user_id, mode, claimed, reason, at) VALUES (?1, ?2, ?3, ?4, ?5)"),
        refused(db,
                "SELECT user_id, mode, claimed, reason, at FROM refused_replays ORDER BY rowid DESC LIMIT ?1") {
    for (int m = 0; m < kRankModeCount; ++m) {
      top[m] = std::make_unique<Statement>(db, TopSql(kRankColumns[m]));
      rankOf[m] = std::make_unique<Statement>(db, RankOfSql(kRankColumns[m]));
    }
  }
};

SqlitePlayerStore::SqlitePlayerStore(const std::string& path) : db_(std::make_unique<Database>(path)) {
  // WAL lets a reader (e.g. sqlite3 on the command line) look while the server writes.
  db_->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
  {
    Transaction tx(*db_);
    db_->exec(kSchema);
    // A file of version 1 has no credential column yet: its players claim one at their next match.
    if (UserVersion(*db_) < 2 && !HasColumn(*db_, "players", "credential_hash"))
      db_->exec("ALTER TABLE players ADD COLUMN credential_hash TEXT NOT NULL DEFAULT ''");
    db_->exec(kSchemaV2);
    tx.commit();
  }
  sql_ = std::make_unique<Statements>(db_->handle());
}

SqlitePlayerStore::~SqlitePlayerStore() = default;

std::optional<std::int64_t> SqlitePlayerStore::registerPlayer(const std::string& openid, const std::string& userName,
                                                        const std::string& credentialHash) {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->insertNew);
  s->bind(1, openid).bind(2, userName).bind(3, credentialHash).step();
  if (db_->changes() == 0) return std::nullopt;
  return db_->lastInsertId();
}

bool SqlitePlayerStore::rename(std::int64_t userId, const std::string& userName) {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->rename);
  s->bind(1, userId).bind(2, userName).step();
  return db_->changes() > 0;
}

bool SqlitePlayerStore::claimCredential(std::int64_t userId, const std::string& credentialHash) {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->claim);
  s->bind(1, userId).bind(2, credentialHash).step();
  return db_->changes() > 0;
}

std::optional<Player> SqlitePlayerStore::find(std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->byId);
  s->bind(1, userId);
  if (!s->step()) return std::nullopt;
  return ReadPlayer(*s);
}

std::optional<Player> SqlitePlayerStore::findByOpenid(const std::string& openid) const {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->byOpenid);
  s->bind(1, openid);
  if (!s->step()) return std::nullopt;
  return ReadPlayer(*s);
}

bool SqlitePlayerStore::update(std::int64_t userId, const PlayerUpdate& u) {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->update);
  s->bind(1, userId)
      .bind(2, u.coin)
      .bind(3, u.highClassic)
      .bind(4, u.highPlus)
      .bind(5, u.highBomb)
      .bind(6, u.highHexa)
      .bind(7, u.highTimer)
      .bind(8, u.playTimes)
      .step();
  return db_->changes() > 0;
}

namespace {
void InsertFull(Statement& s, const Player& p) {
  StatementUse use(s);
  use->bind(1, p.openid)
      .bind(2, p.userName)
      .bind(3, p.coin)
      .bind(4, p.highClassic)
      .bind(5, p.highPlus)
      .bind(6, p.highBomb)
      .bind(7, p.highHexa)
      .bind(8, p.highTimer)
      .bind(9, p.playTimes)
      .bind(10, p.credentialHash)
      .step();
}
}  // namespace

std::int64_t SqlitePlayerStore::add(const Player& player) {
  std::lock_guard lock(mutex_);
  InsertFull(sql_->insertFull, player);
  return db_->lastInsertId();
}

void SqlitePlayerStore::addSession(std::int64_t userId, const std::string& tokenHash, std::int64_t at, int keepNewest) {
  std::lock_guard lock(mutex_);
  Transaction tx(*db_);
  {
    StatementUse s(sql_->addSession);
    s->bind(1, userId).bind(2, tokenHash).bind(3, at).step();
  }
  {
    StatementUse s(sql_->trimSessions);
    s->bind(1, userId).bind(2, std::int64_t{keepNewest}).step();
  }
  tx.commit();
}

std::vector<std::string> SqlitePlayerStore::sessionHashes(std::int64_t userId, std::int64_t notBefore) const {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->sessions);
  s->bind(1, userId).bind(2, notBefore);
  std::vector<std::string> hashes;
  while (s->step()) hashes.push_back(s->text(0));
  return hashes;
}

void SqlitePlayerStore::recordBest(const AcceptedBest& b) {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->addBest);
  s->bind(1, b.userId).bind(2, b.mode).bind(3, b.score).bind(4, b.replay).bind(5, b.at).step();
}

std::vector<AcceptedBest> SqlitePlayerStore::bests(std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->bests);
  s->bind(1, userId);
  std::vector<AcceptedBest> out;
  while (s->step()) out.push_back({s->integer(0), s->text(1), s->integer(2), s->text(3), s->integer(4)});
  return out;
}

void SqlitePlayerStore::recordRefusedReplay(const RefusedReplay& r) {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->addRefused);
  s->bind(1, r.userId).bind(2, r.mode).bind(3, r.claimed).bind(4, r.reason).bind(5, r.at).step();
}

std::vector<RefusedReplay> SqlitePlayerStore::refusedReplays(int limit) const {
  std::lock_guard lock(mutex_);
  StatementUse s(sql_->refused);
  s->bind(1, std::int64_t{limit});
  std::vector<RefusedReplay> out;
  while (s->step()) out.push_back({s->integer(0), s->text(1), s->integer(2), s->text(3), s->integer(4)});
  return out;
}

std::vector<RankEntry> SqlitePlayerStore::top(RankMode mode, int skip, int limit) const {
  std::lock_guard lock(mutex_);
  StatementUse s(*sql_->top[static_cast<int>(mode) - 1]);
  s->bind(1, std::int64_t{limit}).bind(2, std::int64_t{skip});
  std::vector<RankEntry> entries;
  while (s->step())
    entries.push_back({skip + static_cast<std::int64_t>(entries.size()) + 1, s->text(0), s->integer(1)});
  return entries;
}

std::optional<RankEntry> SqlitePlayerStore::rankOf(RankMode mode, std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  StatementUse s(*sql_->rankOf[static_cast<int>(mode) - 1]);
  s->bind(1, userId);
  if (!s->step()) return std::nullopt;
  return RankEntry{s->integer(2), s->text(0), s->integer(1)};
}

int SqlitePlayerStore::seedDemoPlayers(int count) {
  std::lock_guard lock(mutex_);
  Transaction tx(*db_);
  int added = 0;
  for (int i = 1; i <= count; ++i) {
    Player p = DemoPlayer(i);
    {
      StatementUse s(sql_->byOpenid);
      s->bind(1, p.openid);
      if (s->step()) continue;
    }
    p.credentialHash = HashSecret(NewSecret());
    InsertFull(sql_->insertFull, p);
    ++added;
  }
  tx.commit();
  return added;
}

}  // namespace profile_server
