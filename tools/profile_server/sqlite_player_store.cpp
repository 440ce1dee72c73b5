/*
 * Keeps players, sessions, bests, refused replays and daily boards in SQLite, and the order of the
 * mode leaderboards in memory as well. Methods that write hold writeMutex_ and use the one writer
 * connection; reads borrow a connection from a pool, or share the writer for an in-memory
 * database. ranks_ is loaded from the players table at start and after seeding, and adjusted once
 * a write to the scores has succeeded, so a leaderboard takes its order from memory and its names
 * from the database. Where both are held, writeMutex_ is taken before ranksMutex_.
 */
#include "profile_server/sqlite_player_store.h"

#include <sqlite3.h>

#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "profile_server/auth.h"
#include "profile_server/demo_players.h"
#include "profile_server/player_columns.h"

namespace profile_server {

namespace {

// Run at each start and again after a bulk seed, so each statement has to tolerate what already
// exists. The rank indexes sort as the leaderboards do: higher score first, then the lower
// user_id.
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

// Version 3 adds the daily puzzle's boards: one entry per player and day.
constexpr const char* kSchemaV3 = R"sql(
CREATE TABLE IF NOT EXISTS daily_entries (
  day     TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES players (user_id),
  score   INTEGER NOT NULL,
  replay  TEXT NOT NULL,
  at      INTEGER NOT NULL,
  PRIMARY KEY (day, user_id)
);
CREATE INDEX IF NOT EXISTS daily_entries_rank ON daily_entries (day, score DESC, user_id);
PRAGMA user_version = 3;
)sql";

// Reads by position, so the order here has to follow kPlayerColumns, which byId and byOpenid
// select.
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

// Every player of a mode in leaderboard order (walks the mode's index).
std::string RankOrderSql(const char* column) {
  return std::string("SELECT ") + column + ", user_id FROM players ORDER BY " + column + " DESC, user_id ASC";
}

// Readers per file, one for each of the server's serving threads (16 by default); a thread
// borrows one per read.
constexpr int kReaders = 16;

// Index m has to mean the same mode here as in kRankColumns: ranks_[m] is loaded through that
// column and later adjusted with this score. Callers pass the RankMode value minus 1, so mode 1
// reads highClassic.
std::int64_t RankScore(const Player& p, int m) {
  const std::array<std::int64_t, kRankModeCount> scores = {p.highClassic, p.highPlus, p.highBomb, p.highTimer};
  return scores[m];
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

// One set per connection, as a prepared statement belongs to the connection it was made on and
// holds a single cursor. Preparing checks the SQL against the schema, so the tables have to exist
// first.
struct SqlitePlayerStore::Statements {
  Statement byId, byOpenid, rename, insertNew, insertFull, update, claim;
  Statement addSession, trimSessions, sessions;
  Statement addBest, bests, addRefused, refused, namesOf;
  Statement addDaily, dailyTop, dailyOwn;
  std::array<std::unique_ptr<Statement>, kRankModeCount> rankOrder;

  explicit Statements(sqlite3* db)
      : byId(db, std::string("SELECT ") + kPlayerColumns + " FROM players WHERE user_id = ?1"),
        byOpenid(db, std::string("SELECT ") + kPlayerColumns + " FROM players WHERE openid = ?1"),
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
                "SELECT user_id, mode, claimed, reason, at FROM refused_replays ORDER BY rowid DESC LIMIT ?1"),
        // One statement for a page's names: the ids arrive as one JSON array text.
        namesOf(db, "SELECT user_id, user_name FROM players WHERE user_id IN (SELECT value FROM json_each(?1))"),
        addDaily(db,
                 "INSERT INTO daily_entries (day, user_id, score, replay, at) VALUES (?1, ?2, ?3, ?4, ?5) "
                 "ON CONFLICT (day, user_id) DO NOTHING"),
        dailyTop(db,
                 "SELECT d.score, p.user_name FROM daily_entries d JOIN players p ON p.user_id = d.user_id "
                 "WHERE d.day = ?1 ORDER BY d.score DESC, d.user_id LIMIT ?3 OFFSET ?2"),
        // A day's board holds that day's players only: counting those ahead is cheap.
        dailyOwn(db,
                 "SELECT d.score, p.user_name, (SELECT count(*) FROM daily_entries o WHERE o.day = d.day AND "
                 "(o.score > d.score OR (o.score = d.score AND o.user_id < d.user_id))) "
                 "FROM daily_entries d JOIN players p ON p.user_id = d.user_id WHERE d.day = ?1 AND d.user_id = ?2") {
    for (int m = 0; m < kRankModeCount; ++m)
      rankOrder[m] = std::make_unique<Statement>(db, RankOrderSql(kRankColumns[m]));
  }
};

// Members are destroyed in reverse order, so sql finalizes its statements before db closes.
// sqlite3_close refuses a connection that still has statements, so swapping the two would leave it
// open.
struct SqlitePlayerStore::Connection {
  std::unique_ptr<Database> db;
  std::unique_ptr<Statements> sql;
};

// Lends the writer under writeMutex_ for an in-memory database; otherwise moves a connection out
// of the pool, waiting while all 16 are lent. A thread must not make a Reader while it holds
// another one or writeMutex_: in memory it would lock the same mutex twice, and with the pool it
// could wait for threads that are waiting too.
SqlitePlayerStore::Reader::Reader(const SqlitePlayerStore& store) : store_(store) {
  if (store.readersShareWriter_) {
    writerLock_ = std::unique_lock(store.writeMutex_);
    connection_ = store.writer_.get();
    return;
  }
  std::unique_lock lock(store.readersMutex_);
  store.readerReturned_.wait(lock, [&] { return !store.idleReaders_.empty(); });
  own_ = std::move(store.idleReaders_.back());
  store.idleReaders_.pop_back();
  connection_ = own_.get();
}

SqlitePlayerStore::Reader::~Reader() {
  if (!own_) return;
  {
    std::lock_guard lock(store_.readersMutex_);
    store_.idleReaders_.push_back(std::move(own_));
  }
  store_.readerReturned_.notify_one();
}

SqlitePlayerStore::Statements& SqlitePlayerStore::Reader::sql() { return *connection_->sql; }

SqlitePlayerStore::SqlitePlayerStore(const std::string& path)
    : writer_(std::make_unique<Connection>()),
      // An in-memory database lives in its one connection: reads share it with the writes.
      readersShareWriter_(path == ":memory:" || path.empty()) {
  Database& db = *(writer_->db = std::make_unique<Database>(path));
  // WAL lets the readers (and sqlite3 on the command line) look while the server writes.
  db.exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
  {
    Transaction tx(db);
    // A new file is at version 0 but gets credential_hash here; HasColumn() then spares it the
    // ALTER TABLE, which would fail on an existing column.
    db.exec(kSchema);
    // A file of version 1 has no credential column yet: its players claim one at their next match.
    if (UserVersion(db) < 2 && !HasColumn(db, "players", "credential_hash"))
      db.exec("ALTER TABLE players ADD COLUMN credential_hash TEXT NOT NULL DEFAULT ''");
    // Sets user_version to 2 even in a file already at 3; kSchemaV3 restores 3 before the commit,
    // so no other connection sees the lower number. The version check has to stay above this line.
    db.exec(kSchemaV2);
    db.exec(kSchemaV3);
    tx.commit();
  }
  writer_->sql = std::make_unique<Statements>(db.handle());
  if (!readersShareWriter_)
    for (int i = 0; i < kReaders; ++i) {
      auto reader = std::make_unique<Connection>();
      reader->db = std::make_unique<Database>(path);
      reader->sql = std::make_unique<Statements>(reader->db->handle());
      idleReaders_.push_back(std::move(reader));
    }
  std::lock_guard lock(writeMutex_);
  loadRanks();
}

// Callers hold writeMutex_, so no score changes between the read and the assign. The keys are
// gathered before ranksMutex_ is taken, so leaderboard readers do not wait for the walk through
// the table.
void SqlitePlayerStore::loadRanks() {
  for (int m = 0; m < kRankModeCount; ++m) {
    std::vector<RankIndex::Key> keys;
    StatementUse s(*writer_->sql->rankOrder[m]);
    while (s->step()) keys.push_back({s->integer(0), s->integer(1)});
    std::unique_lock lock(ranksMutex_);
    ranks_[m].assign(keys);
  }
}

// The score is part of the key, so a changed score means erasing the old key and inserting a new
// one: a classic best going from 300 to 500 erases {300, id}, inserts {500, id} and leaves the
// other modes alone. A null `before` means a new player, who is inserted in every mode. The lock
// spans all modes, so readers never meet a player between the two steps.
void SqlitePlayerStore::placeInRanks(std::int64_t userId, const Player* before, const Player& after) {
  std::unique_lock lock(ranksMutex_);
  for (int m = 0; m < kRankModeCount; ++m) {
    if (before && RankScore(*before, m) == RankScore(after, m)) continue;
    if (before) ranks_[m].erase({RankScore(*before, m), userId});
    ranks_[m].insert({RankScore(after, m), userId});
  }
}

SqlitePlayerStore::~SqlitePlayerStore() = default;

std::optional<std::int64_t> SqlitePlayerStore::registerPlayer(const std::string& openid, const std::string& userName,
                                                              const std::string& credentialHash) {
  std::lock_guard lock(writeMutex_);
  {
    StatementUse s(writer_->sql->insertNew);
    s->bind(1, openid).bind(2, userName).bind(3, credentialHash).step();
  }
  // A taken openid shows as zero changes. This has to be checked before lastInsertId(), which
  // would then still return the id of an earlier insert.
  if (writer_->db->changes() == 0) return std::nullopt;
  std::int64_t id = writer_->db->lastInsertId();
  // The row starts with the schema's zero scores, and Player{} has to match them.
  placeInRanks(id, nullptr, Player{});
  return id;
}

bool SqlitePlayerStore::rename(std::int64_t userId, const std::string& userName) {
  std::lock_guard lock(writeMutex_);
  StatementUse s(writer_->sql->rename);
  s->bind(1, userId).bind(2, userName).step();
  // SQLite counts matched rows, so setting the same name again still returns true; false means no
  // such player. The ranks hold no names and need no change.
  return writer_->db->changes() > 0;
}

// Condition and write are one UPDATE, so once a credential is stored a later claim changes nothing
// and returns false, as does an unknown id.
bool SqlitePlayerStore::claimCredential(std::int64_t userId, const std::string& credentialHash) {
  std::lock_guard lock(writeMutex_);
  StatementUse s(writer_->sql->claim);
  s->bind(1, userId).bind(2, credentialHash).step();
  return writer_->db->changes() > 0;
}

std::optional<Player> SqlitePlayerStore::find(std::int64_t userId) const {
  Reader reader(*this);
  // Declared after the reader, so it is destroyed first: the statement is reset before its
  // connection goes back to the pool for another thread.
  StatementUse s(reader.sql().byId);
  s->bind(1, userId);
  if (!s->step()) return std::nullopt;
  return ReadPlayer(*s);
}

std::optional<Player> SqlitePlayerStore::findByOpenid(const std::string& openid) const {
  Reader reader(*this);
  StatementUse s(reader.sql().byOpenid);
  s->bind(1, openid);
  if (!s->step()) return std::nullopt;
  return ReadPlayer(*s);
}

// Fields without a value stay as they are. coin and playTimes are replaced, while a best only
// grows: with 500 stored, 300 leaves 500 and 650 makes it 650. The row is therefore read back
// after the UPDATE, since `u` alone does not tell which scores the ranks must hold. An unknown id
// returns false and the transaction rolls back.
bool SqlitePlayerStore::update(std::int64_t userId, const PlayerUpdate& u) {
  std::lock_guard lock(writeMutex_);
  Transaction tx(*writer_->db);
  // Goes through the writer: find() would lock writeMutex_ a second time for an in-memory
  // database, and a pooled reader would not see the uncommitted UPDATE.
  auto read = [&]() -> std::optional<Player> {
    StatementUse s(writer_->sql->byId);
    s->bind(1, userId);
    if (!s->step()) return std::nullopt;
    return ReadPlayer(*s);
  };
  std::optional<Player> before = read();
  if (!before) return false;
  {
    StatementUse s(writer_->sql->update);
    s->bind(1, userId)
        .bind(2, u.coin)
        .bind(3, u.highClassic)
        .bind(4, u.highPlus)
        .bind(5, u.highBomb)
        .bind(6, u.highHexa)
        .bind(7, u.highTimer)
        .bind(8, u.playTimes)
        .step();
  }
  std::optional<Player> after = read();
  tx.commit();
  // Comes after the commit, so a failed one leaves the ranks matching the database.
  placeInRanks(userId, &*before, *after);
  return true;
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

// player.userId is ignored; SQLite assigns the id returned. insertFull has no conflict clause, so
// a taken openid throws before the ranks are touched.
std::int64_t SqlitePlayerStore::add(const Player& player) {
  std::lock_guard lock(writeMutex_);
  InsertFull(writer_->sql->insertFull, player);
  std::int64_t id = writer_->db->lastInsertId();
  placeInRanks(id, nullptr, player);
  return id;
}

// Insert and trim share a transaction, so other connections never see more than keepNewest because
// of this insert. With keepNewest 4, a fifth session pushes out the oldest; within the same second
// the higher rowid counts as newer.
void SqlitePlayerStore::addSession(std::int64_t userId, const std::string& tokenHash, std::int64_t at, int keepNewest) {
  std::lock_guard lock(writeMutex_);
  Transaction tx(*writer_->db);
  {
    StatementUse s(writer_->sql->addSession);
    s->bind(1, userId).bind(2, tokenHash).bind(3, at).step();
  }
  {
    StatementUse s(writer_->sql->trimSessions);
    s->bind(1, userId).bind(2, std::int64_t{keepNewest}).step();
  }
  tx.commit();
}

std::vector<std::string> SqlitePlayerStore::sessionHashes(std::int64_t userId, std::int64_t notBefore) const {
  Reader reader(*this);
  StatementUse s(reader.sql().sessions);
  s->bind(1, userId).bind(2, notBefore);
  std::vector<std::string> hashes;
  while (s->step()) hashes.push_back(s->text(0));
  return hashes;
}

void SqlitePlayerStore::recordBest(const AcceptedBest& b) {
  std::lock_guard lock(writeMutex_);
  StatementUse s(writer_->sql->addBest);
  s->bind(1, b.userId).bind(2, b.mode).bind(3, b.score).bind(4, b.replay).bind(5, b.at).step();
}

std::vector<AcceptedBest> SqlitePlayerStore::bests(std::int64_t userId) const {
  Reader reader(*this);
  StatementUse s(reader.sql().bests);
  s->bind(1, userId);
  std::vector<AcceptedBest> out;
  while (s->step()) out.push_back({s->integer(0), s->text(1), s->integer(2), s->text(3), s->integer(4)});
  return out;
}

void SqlitePlayerStore::recordRefusedReplay(const RefusedReplay& r) {
  std::lock_guard lock(writeMutex_);
  StatementUse s(writer_->sql->addRefused);
  s->bind(1, r.userId).bind(2, r.mode).bind(3, r.claimed).bind(4, r.reason).bind(5, r.at).step();
}

std::vector<RefusedReplay> SqlitePlayerStore::refusedReplays(int limit) const {
  Reader reader(*this);
  StatementUse s(reader.sql().refused);
  s->bind(1, std::int64_t{limit});
  std::vector<RefusedReplay> out;
  while (s->step()) out.push_back({s->integer(0), s->text(1), s->integer(2), s->text(3), s->integer(4)});
  return out;
}

std::vector<RankEntry> SqlitePlayerStore::top(RankMode mode, int skip, int limit) const {
  return leaderboard(mode, skip, limit, std::nullopt).page;
}

// Copies the page's keys from the ranks, looks up the names and the asking player's row, then
// finds that player's place. ranksMutex_ is released before the Reader is made: for an in-memory
// database the Reader takes writeMutex_, whose holder may be waiting for ranksMutex_, and the two
// would block each other.
Leaderboard SqlitePlayerStore::leaderboard(RankMode mode, int skip, int limit,
                                           std::optional<std::int64_t> userId) const {
  const int m = static_cast<int>(mode) - 1;
  std::vector<RankIndex::Key> keys;
  {
    std::shared_lock lock(ranksMutex_);
    keys = ranks_[m].range(skip, limit);
  }
  // namesOf promises no row order, so names go into a map and the page follows the order of
  // `keys`.
  std::unordered_map<std::int64_t, std::string> names;
  std::optional<Player> own;
  {
    // One borrowed reader for the page's names and the asking player's row.
    Reader reader(*this);
    if (!keys.empty()) {
      std::string ids = "[";
      // Ids 7 and 12 give "[7,12]": the text has length 1 only before the first id, which
      // therefore gets no comma.
      for (const RankIndex::Key& key : keys) ids += (ids.size() > 1 ? "," : "") + std::to_string(key.userId);
      ids += "]";
      StatementUse s(reader.sql().namesOf);
      s->bind(1, std::string_view(ids));
      while (s->step()) names.emplace(s->integer(0), s->text(1));
    }
    if (userId) {
      StatementUse s(reader.sql().byId);
      s->bind(1, *userId);
      if (s->step()) own = ReadPlayer(*s);
    }
  }
  Leaderboard board;
  board.page.reserve(keys.size());
  // The place comes from the page's size before the push: with skip 20 the first entry is 21, the
  // next 22. An id whose row was not found gets an empty name.
  for (const RankIndex::Key& key : keys)
    board.page.push_back({skip + static_cast<std::int64_t>(board.page.size()) + 1, names[key.userId], key.score});
  if (own) {
    std::int64_t score = RankScore(*own, m);
    std::shared_lock lock(ranksMutex_);
    board.own = RankEntry{ranks_[m].placeOf({score, *userId}), own->userName, score};
  }
  return board;
}

std::optional<RankEntry> SqlitePlayerStore::rankOf(RankMode mode, std::int64_t userId) const {
  std::optional<Player> p = find(userId);
  if (!p) return std::nullopt;
  int m = static_cast<int>(mode) - 1;
  std::int64_t score = RankScore(*p, m);
  std::shared_lock lock(ranksMutex_);
  return RankEntry{ranks_[m].placeOf({score, userId}), p->userName, score};
}

// The key (day, user_id) with DO NOTHING makes a player's first entry of the day final: a second
// one returns false, even with a higher score.
bool SqlitePlayerStore::recordDailyEntry(const DailyEntry& e) {
  std::lock_guard lock(writeMutex_);
  StatementUse s(writer_->sql->addDaily);
  s->bind(1, e.day).bind(2, e.userId).bind(3, e.score).bind(4, e.replay).bind(5, e.at).step();
  return writer_->db->changes() > 0;
}

std::vector<RankEntry> SqlitePlayerStore::dailyTop(const std::string& day, int skip, int limit) const {
  Reader reader(*this);
  StatementUse s(reader.sql().dailyTop);
  s->bind(1, day).bind(2, std::int64_t{skip}).bind(3, std::int64_t{limit});
  std::vector<RankEntry> entries;
  while (s->step()) entries.push_back({skip + static_cast<std::int64_t>(entries.size()) + 1, s->text(1), s->integer(0)});
  return entries;
}

// The statement counts the entries ahead, and the place is one more. With 90 by user 3 and 70 by
// both users 5 and 8, user 8 has two ahead (the tie goes to the lower id) and gets place 3.
std::optional<RankEntry> SqlitePlayerStore::dailyRankOf(const std::string& day, std::int64_t userId) const {
  Reader reader(*this);
  StatementUse s(reader.sql().dailyOwn);
  s->bind(1, day).bind(2, userId);
  if (!s->step()) return std::nullopt;
  return RankEntry{s->integer(2) + 1, s->text(1), s->integer(0)};
}

// Players whose openid is already stored are skipped and not counted, so the result may be below
// `count`. `count` alone decides on bulk: 10,000 is bulk, 9,999 is not. Dropping the indexes,
// inserting and rebuilding share one transaction, so a failure brings the old indexes back too.
int SqlitePlayerStore::seedDemoPlayers(int count) {
  std::lock_guard lock(writeMutex_);
  // A large seed (a benchmark's million) goes in without the rank indexes, which are then
  // built in one sort each: much faster than keeping four B-trees in step row by row.
  const bool bulk = count >= 10'000;
  Database& db = *writer_->db;
  db.exec("PRAGMA cache_size = -262144");  // 256 MiB while seeding
  Transaction tx(db);
  if (bulk)
    db.exec(
        "DROP INDEX IF EXISTS players_rank_classic; DROP INDEX IF EXISTS players_rank_plus; "
        "DROP INDEX IF EXISTS players_rank_bomb; DROP INDEX IF EXISTS players_rank_timer;");
  int added = 0;
  for (int i = 1; i <= count; ++i) {
    Player p = DemoPlayer(i);
    {
      StatementUse s(writer_->sql->byOpenid);
      s->bind(1, p.openid);
      if (s->step()) continue;
    }
    // Only the hash is kept and the secret is dropped; with a hash stored, claimCredential()
    // leaves the player alone.
    p.credentialHash = HashSecret(NewSecret());
    InsertFull(writer_->sql->insertFull, p);
    ++added;
  }
  if (bulk) db.exec(kSchema);  // the rank indexes again
  tx.commit();
  db.exec("PRAGMA cache_size = -2000");
  // The inserts above bypass placeInRanks(), so the ranks are reloaded in one go, after the commit
  // and with writeMutex_ still held, as loadRanks() needs.
  if (added > 0) loadRanks();
  return added;
}

}  // namespace profile_server
