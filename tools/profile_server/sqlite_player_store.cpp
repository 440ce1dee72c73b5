#include "profile_server/sqlite_player_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "profile_server/demo_players.h"

namespace profile_server {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  user_id      INTEGER PRIMARY KEY AUTOINCREMENT,
  openid       TEXT NOT NULL UNIQUE,
  user_name    TEXT NOT NULL,
  coin         INTEGER NOT NULL DEFAULT 0,
  high_classic INTEGER NOT NULL DEFAULT 0,
  high_plus    INTEGER NOT NULL DEFAULT 0,
  high_bomb    INTEGER NOT NULL DEFAULT 0,
  high_hexa    INTEGER NOT NULL DEFAULT 0,
  high_timer   INTEGER NOT NULL DEFAULT 0,
  play_times   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS players_rank_classic ON players (high_classic DESC, user_id);
CREATE INDEX IF NOT EXISTS players_rank_plus    ON players (high_plus DESC, user_id);
CREATE INDEX IF NOT EXISTS players_rank_bomb    ON players (high_bomb DESC, user_id);
CREATE INDEX IF NOT EXISTS players_rank_timer   ON players (high_timer DESC, user_id);
PRAGMA user_version = 1;
)sql";

constexpr const char* kColumns =
    "user_id, openid, user_name, coin, high_classic, high_plus, high_bomb, high_hexa, high_timer, play_times";

// The ranked column of each mode, in RankMode order. Fixed texts, never built from a request.
constexpr std::array<const char*, kRankModeCount> kRankColumns = {"high_classic", "high_plus", "high_bomb",
                                                                 "high_timer"};

Player ReadPlayer(const Statement& s) {
  Player p;
  p.userId = s.integer(0);
  p.openid = s.text(1);
  p.userName = s.text(2);
  p.coin = static_cast<int>(s.integer(3));
  p.highClassic = static_cast<int>(s.integer(4));
  p.highPlus = static_cast<int>(s.integer(5));
  p.highBomb = static_cast<int>(s.integer(6));
  p.highHexa = static_cast<int>(s.integer(7));
  p.highTimer = static_cast<int>(s.integer(8));
  p.playTimes = static_cast<int>(s.integer(9));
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

}  // namespace

struct SqlitePlayerStore::Statements {
  Statement byId, byOpenid, rename, insertNew, insertFull, update;
  std::array<std::unique_ptr<Statement>, kRankModeCount> top, rankOf;

  explicit Statements(sqlite3* db)
      : byId(db, std::string("SELECT ") + kColumns + " FROM players WHERE user_id = ?1"),
        byOpenid(db, std::string("SELECT ") + kColumns + " FROM players WHERE openid = ?1"),
        rename(db, "UPDATE players SET user_name = ?2 WHERE openid = ?1"),
        insertNew(db, "INSERT INTO players (openid, user_name) VALUES (?1, ?2)"),
        insertFull(db,
                   "INSERT INTO players (openid, user_name, coin, high_classic, high_plus, high_bomb, high_hexa, "
                   "high_timer, play_times) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
        update(db,
               "UPDATE players SET coin = COALESCE(?2, coin), high_classic = COALESCE(?3, high_classic), "
               "high_plus = COALESCE(?4, high_plus), high_bomb = COALESCE(?5, high_bomb), "
               "high_hexa = COALESCE(?6, high_hexa), high_timer = COALESCE(?7, high_timer), "
               "play_times = COALESCE(?8, play_times) WHERE user_id = ?1") {
    for (int m = 0; m < kRankModeCount; ++m) {
      top[m] = std::make_unique<Statement>(db, TopSql(kRankColumns[m]));
      rankOf[m] = std::make_unique<Statement>(db, RankOfSql(kRankColumns[m]));
    }
  }
};

SqlitePlayerStore::SqlitePlayerStore(const std::string& path) : db_(std::make_unique<Database>(path)) {
  // WAL lets a reader (e.g. sqlite3 on the command line) look while the server writes.
  db_->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
  db_->exec(kSchema);
  sql_ = std::make_unique<Statements>(db_->handle());
}

SqlitePlayerStore::~SqlitePlayerStore() = default;

Player SqlitePlayerStore::match(const std::string& openid, const std::string& userName) {
  std::lock_guard lock(mutex_);
  Transaction tx(*db_);
  {
    StatementUse s(sql_->rename);
    s->bind(1, openid).bind(2, userName).step();
  }
  if (db_->changes() == 0) {
    StatementUse s(sql_->insertNew);
    s->bind(1, openid).bind(2, userName).step();
  }
  StatementUse s(sql_->byOpenid);
  s->bind(1, openid);
  if (!s->step()) throw std::runtime_error("matched player vanished");
  Player p = ReadPlayer(*s);
  tx.commit();
  return p;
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
      .bind(3, std::int64_t{p.coin})
      .bind(4, std::int64_t{p.highClassic})
      .bind(5, std::int64_t{p.highPlus})
      .bind(6, std::int64_t{p.highBomb})
      .bind(7, std::int64_t{p.highHexa})
      .bind(8, std::int64_t{p.highTimer})
      .bind(9, std::int64_t{p.playTimes})
      .step();
}
}  // namespace

std::int64_t SqlitePlayerStore::add(const Player& player) {
  std::lock_guard lock(mutex_);
  InsertFull(sql_->insertFull, player);
  return db_->lastInsertId();
}

std::vector<RankEntry> SqlitePlayerStore::top(RankMode mode, int skip, int limit) const {
  std::lock_guard lock(mutex_);
  StatementUse s(*sql_->top[static_cast<int>(mode) - 1]);
  s->bind(1, std::int64_t{limit}).bind(2, std::int64_t{skip});
  std::vector<RankEntry> entries;
  while (s->step())
    entries.push_back({skip + static_cast<std::int64_t>(entries.size()) + 1, s->text(0),
                       static_cast<int>(s->integer(1))});
  return entries;
}

std::optional<RankEntry> SqlitePlayerStore::rankOf(RankMode mode, std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  StatementUse s(*sql_->rankOf[static_cast<int>(mode) - 1]);
  s->bind(1, userId);
  if (!s->step()) return std::nullopt;
  return RankEntry{s->integer(2), s->text(0), static_cast<int>(s->integer(1))};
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
    InsertFull(sql_->insertFull, p);
    ++added;
  }
  tx.commit();
  return added;
}

}  // namespace profile_server
