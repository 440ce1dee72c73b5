/*
 * Stores players, sessions and replay records through prepared PostgreSQL statements, and mirrors
 * ranked scores and names into Redis. Writes that affect a board go to PostgreSQL first, give the
 * connection back, and then update Redis, so an interruption leaves Redis behind rather than
 * ahead. Leaderboard reads start from Redis and turn to PostgreSQL for names or places that Redis
 * lacks. The constructor must create the tables, then the pools, then the Redis helpers, before it
 * can fill missing sets. Statement texts, row readers and parameter lists depend on each other by
 * column position.
 */
#include "profile_server/postgres_player_store.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

#include "profile_server/auth.h"
#include "profile_server/demo_players.h"
#include "profile_server/player_columns.h"

namespace profile_server {

namespace {

// Connections per server process; the serving threads borrow one per request.
constexpr int kConnections = 16;
// Rows read per query while ranks or names are copied to Redis, so that a large players table is
// never held in memory whole.
constexpr int kRebuildPage = 50'000;
// The daily boards are asked far less often than the modes' leaderboards.
constexpr int kDailyConnections = 4;

// Tables as in the SQLite engine; BIGSERIAL ids follow registration order (a refused
// registration may leave a gap, never a reuse).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  user_id         BIGSERIAL PRIMARY KEY,
  openid          TEXT NOT NULL UNIQUE,
  user_name       TEXT NOT NULL,
  coin            BIGINT NOT NULL DEFAULT 0,
  high_classic    BIGINT NOT NULL DEFAULT 0,
  high_plus       BIGINT NOT NULL DEFAULT 0,
  high_bomb       BIGINT NOT NULL DEFAULT 0,
  high_hexa       BIGINT NOT NULL DEFAULT 0,
  high_timer      BIGINT NOT NULL DEFAULT 0,
  play_times      BIGINT NOT NULL DEFAULT 0,
  credential_hash TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS sessions (
  id         BIGSERIAL PRIMARY KEY,
  user_id    BIGINT NOT NULL REFERENCES players (user_id),
  token_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (user_id, created_at DESC, id DESC);
CREATE TABLE IF NOT EXISTS bests (
  id      BIGSERIAL PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES players (user_id),
  mode    TEXT NOT NULL,
  score   BIGINT NOT NULL,
  replay  TEXT NOT NULL,
  at      BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS bests_by_user ON bests (user_id, id);
CREATE TABLE IF NOT EXISTS refused_replays (
  id      BIGSERIAL PRIMARY KEY,
  user_id BIGINT NOT NULL,
  mode    TEXT NOT NULL,
  claimed BIGINT NOT NULL,
  reason  TEXT NOT NULL,
  at      BIGINT NOT NULL
);
)sql";

// Names the prepared statement of one mode. `m` is the zero-based index into kRankColumns, while
// RankMode values start at 1, so callers holding a mode subtract one.
std::string ModeStatement(const char* what, int m) { return std::string(what) + "_" + kRankColumns[m]; }

// Runs on every pooled connection, because a prepared statement exists only in the session that
// prepared it. The $ numbers here fix the order of the values in each run call below.
void Prepare(PgConnection& c) {
  // ReadPlayer reads these columns by position, so a change to kPlayerColumns has to be made there
  // too.
  const std::string select = std::string("SELECT ") + kPlayerColumns + " FROM players ";
  c.prepare("by_id", select + "WHERE user_id = $1");
  c.prepare("by_openid", select + "WHERE openid = $1");
  // A taken openid inserts nothing and returns no row, which is how registerPlayer learns of the
  // refusal without a database error.
  c.prepare("register",
            "INSERT INTO players (openid, user_name, credential_hash) VALUES ($1, $2, $3) "
            "ON CONFLICT (openid) DO NOTHING RETURNING user_id");
  c.prepare("rename", "UPDATE players SET user_name = $2 WHERE user_id = $1");
  // The row matches only while its hash still has the column's default, so one claim wins. Of two
  // claims at once, the second waits for the row lock, checks the condition again and changes no
  // row.
  c.prepare("claim", "UPDATE players SET credential_hash = $2 WHERE user_id = $1 AND credential_hash = ''");
  // GREATEST ignores NULL, so a best not given stays as it is and a given one only rises.
  c.prepare("update",
            "UPDATE players SET coin = COALESCE($2::bigint, coin), "
            "high_classic = GREATEST(high_classic, $3::bigint), high_plus = GREATEST(high_plus, $4::bigint), "
            "high_bomb = GREATEST(high_bomb, $5::bigint), high_hexa = GREATEST(high_hexa, $6::bigint), "
            "high_timer = GREATEST(high_timer, $7::bigint), play_times = COALESCE($8::bigint, play_times) "
            "WHERE user_id = $1 RETURNING high_classic, high_plus, high_bomb, high_timer");
  // Unlike "register", this has no ON CONFLICT clause, so a taken openid is a database error here.
  c.prepare("insert_full",
            "INSERT INTO players (openid, user_name, coin, high_classic, high_plus, high_bomb, high_hexa, "
            "high_timer, play_times, credential_hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
            "RETURNING user_id");
  c.prepare("add_session", "INSERT INTO sessions (user_id, token_hash, created_at) VALUES ($1, $2, $3)");
  // Keeps the $2 newest sessions of one player. The id decides between sessions created at the
  // same time, so the cut is definite: with a limit of 3 and four sessions, only the oldest goes.
  c.prepare("trim_sessions",
            "DELETE FROM sessions WHERE user_id = $1 AND id NOT IN (SELECT id FROM sessions WHERE user_id = $1 "
            "ORDER BY created_at DESC, id DESC LIMIT $2)");
  c.prepare("sessions",
            "SELECT token_hash FROM sessions WHERE user_id = $1 AND created_at >= $2 ORDER BY created_at DESC, id DESC");
  c.prepare("add_best", "INSERT INTO bests (user_id, mode, score, replay, at) VALUES ($1, $2, $3, $4, $5)");
  c.prepare("bests", "SELECT user_id, mode, score, replay, at FROM bests WHERE user_id = $1 ORDER BY id");
  c.prepare("add_refused",
            "INSERT INTO refused_replays (user_id, mode, claimed, reason, at) VALUES ($1, $2, $3, $4, $5)");
  c.prepare("refused", "SELECT user_id, mode, claimed, reason, at FROM refused_replays ORDER BY id DESC LIMIT $1");
  // Ids without a player simply give no row, and the rows come in no promised order, so the caller
  // has to match them by user_id.
  c.prepare("names", "SELECT user_id, user_name FROM players WHERE user_id = ANY($1::bigint[])");
  // Pages by the last id seen instead of OFFSET, so each page starts from the primary key index
  // however far the copy has come.
  c.prepare("names_after", "SELECT user_id, user_name FROM players WHERE user_id > $1 ORDER BY user_id LIMIT $2");
  c.prepare("count", "SELECT count(*) FROM players");
  // A column name can't be a $ parameter, so each ranked mode gets its own pair of statements,
  // with the column taken from the fixed kRankColumns table.
  for (int m = 0; m < kRankModeCount; ++m) {
    const std::string column = kRankColumns[m];
    c.prepare(ModeStatement("score", m), "SELECT user_name, " + column + " FROM players WHERE user_id = $1");
    c.prepare(ModeStatement("scores", m), "SELECT user_id, " + column +
                                              " FROM players WHERE user_id > $1 ORDER BY user_id LIMIT $2");
  }
}

// Reads a row selected with kPlayerColumns, strictly by position: user_id is column 0 and
// credential_hash column 10.
Player ReadPlayer(const PgResult& r, int row) {
  Player p;
  p.userId = r.integer(row, 0);
  p.openid = r.text(row, 1);
  p.userName = r.text(row, 2);
  p.coin = r.integer(row, 3);
  p.highClassic = r.integer(row, 4);
  p.highPlus = r.integer(row, 5);
  p.highBomb = r.integer(row, 6);
  p.highHexa = r.integer(row, 7);
  p.highTimer = r.integer(row, 8);
  p.playTimes = r.integer(row, 9);
  p.credentialHash = r.text(row, 10);
  return p;
}

// The scores that have a Redis rank set. highHexa is stored in PostgreSQL but has no ranked mode,
// so it is left out.
std::vector<std::pair<RankMode, std::int64_t>> RankScores(const Player& p) {
  return {{RankMode::Classic, p.highClassic},
          {RankMode::Plus, p.highPlus},
          {RankMode::Bomb, p.highBomb},
          {RankMode::Timer, p.highTimer}};
}

// The values for "insert_full" in the order $1 to $10. The userId is not among them, since
// PostgreSQL assigns it.
std::vector<PgParam> FullRow(const Player& p) {
  return {PgValue(p.openid),     PgValue(p.userName), PgValue(p.coin),      PgValue(p.highClassic),
          PgValue(p.highPlus),   PgValue(p.highBomb), PgValue(p.highHexa),  PgValue(p.highTimer),
          PgValue(p.playTimes),  PgValue(p.credentialHash)};
}

// A value in COPY's text format: backslash, tab, newline and carriage return escaped.
void AppendCopyText(std::string& out, const std::string& value) {
  // A raw tab would start a new column and a raw newline a new row. Escaping the backslash also
  // keeps a text of \N from being read as NULL.
  for (char ch : value) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += ch;
    }
  }
}

// A PostgreSQL array literal of ids: "{3,17,5}".
std::string IdArray(const std::vector<std::int64_t>& ids) {
  // The string is longer than one character once an id has been added, so only later ids get a
  // comma before them. An empty list gives "{}", which matches no row.
  std::string array = "{";
  for (std::int64_t id : ids) array += (array.size() > 1 ? "," : "") + std::to_string(id);
  return array + "}";
}

// The Redis keys of a deployment are named after its PostgreSQL database.
std::string KeyPrefix(PgPool& pool) {
  // Relies on "current_database" having been prepared by the pool's setup function. A database
  // named games gives the prefix "blockpuzzle:games", so deployments with differently named
  // databases can share one Redis.
  auto c = pool.borrow();
  PgResult r = c->run("current_database", {});
  return "blockpuzzle:" + r.text(0, 0);
}

}  // namespace

// Opens the store in dependent steps: the schema is committed, the pools follow, then the key
// prefix is read through the PostgreSQL pool, and last the missing Redis sets are filled.
PostgresPlayerStore::PostgresPlayerStore(const std::string& databaseUrl, const std::string& ranksUrl) {
  // Checked before any connection is opened, so a missing option fails without touching the
  // database.
  if (ranksUrl.empty()) throw std::runtime_error("a PostgreSQL database needs --ranks redis://HOST:PORT");
  {
    // Two servers starting at once must not both create the tables: the first one holds this
    // lock until its schema is committed.
    PgConnection c(databaseUrl);
    PgTransaction tx(c);
    // The lock belongs to the transaction, so commit or rollback releases it without an explicit
    // unlock. A server that waited here then finds the tables present, and IF NOT EXISTS skips
    // them.
    c.exec("SELECT pg_advisory_xact_lock(84700001)");
    c.exec(kSchema);
    CreateDailyTables(c);
    tx.commit();
  }
  // PostgreSQL looks up the tables when a statement is prepared, so the schema has to be committed
  // before a pooled connection is set up.
  db_ = std::make_unique<PgPool>(databaseUrl, kConnections, [](PgConnection& c) {
    Prepare(c);
    PrepareDaily(c);
    c.prepare("current_database", "SELECT current_database()");
  });
  redis_ = std::make_unique<RedisPool>(ParseRedisUrl(ranksUrl), kConnections);
  const std::string prefix = KeyPrefix(*db_);
  ranks_ = std::make_unique<RedisRanks>(*redis_, prefix);
  names_ = std::make_unique<RedisNames>(*redis_, prefix);
  dailyRanks_ = std::make_unique<RedisDailyRanks>(ranksUrl, prefix, kDailyConnections);
  // RankMode values run from 1 to kRankModeCount, hence the loop from 1 rather than 0.
  for (int m = 1; m <= kRankModeCount; ++m) ensureRanks(static_cast<RankMode>(m));
  if (!names_->exists()) fillNames();
}

PostgresPlayerStore::~PostgresPlayerStore() = default;

void PostgresPlayerStore::ensureRanks(RankMode mode) const {
  if (ranks_->exists(mode)) return;
  rebuildRanks(mode);
}

// Feeds RedisRanks::rebuild one page at a time through a callback. `after` lives outside the
// callback so that each call continues behind the last id of the one before.
void PostgresPlayerStore::rebuildRanks(RankMode mode) const {
  const std::string statement = ModeStatement("scores", static_cast<int>(mode) - 1);
  std::int64_t after = 0;
  ranks_->rebuild(mode, [&] {
    // The connection is borrowed anew for each page, so it isn't held while Redis takes in the
    // previous one.
    auto c = db_->borrow();
    PgResult r = c->run(statement, {PgValue(after), PgValue(std::int64_t{kRebuildPage})});
    std::vector<RankedId> page;
    page.reserve(static_cast<size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i) page.push_back({r.integer(i, 0), r.integer(i, 1)});
    // An empty page has no last row to read, so `after` stays where it was.
    if (!page.empty()) after = page.back().userId;
    return page;
  });
}

// Walks the players in id order. With 120,000 players and no gaps in the ids, `after` goes 0,
// 50,000, 100,000, 120,000, and the fourth query returns nothing and ends the loop.
void PostgresPlayerStore::fillNames() const {
  for (std::int64_t after = 0;;) {
    std::vector<std::pair<std::int64_t, std::string>> page;
    {
      auto c = db_->borrow();
      PgResult r = c->run("names_after", {PgValue(after), PgValue(std::int64_t{kRebuildPage})});
      for (int i = 0; i < r.rows(); ++i) page.emplace_back(r.integer(i, 0), r.text(i, 1));
    }
    if (page.empty()) return;
    after = page.back().first;
    names_->fill(page);
  }
}

// Returns the new id, or nothing when the openid is already registered; in that case Redis is not
// touched.
std::optional<std::int64_t> PostgresPlayerStore::registerPlayer(const std::string& openid,
                                                                const std::string& userName,
                                                                const std::string& credentialHash) {
  std::int64_t id = 0;
  {
    // The inner block ends the borrow before the Redis calls, so a slow Redis doesn't hold a
    // PostgreSQL connection. The other writers below use the same pattern.
    auto c = db_->borrow();
    PgResult r = c->run("register", {PgValue(openid), PgValue(userName), PgValue(credentialHash)});
    if (r.rows() == 0) return std::nullopt;
    id = r.integer(0, 0);
  }
  Player fresh;
  // Enters the newcomer in every ranked mode with the scores of a default Player, so their place
  // can be found before their first game.
  ranks_->raise(id, RankScores(fresh));
  names_->set(id, userName);
  return id;
}

bool PostgresPlayerStore::rename(std::int64_t userId, const std::string& userName) {
  {
    auto c = db_->borrow();
    // An UPDATE counts matched rows even if the name is the same as before, so zero means that the
    // player doesn't exist.
    if (c->run("rename", {PgValue(userId), PgValue(userName)}).affected() == 0) return false;
  }
  names_->set(userId, userName);
  return true;
}

// False covers both an unknown player and one whose credential was already claimed; the caller
// can't tell them apart from this result.
bool PostgresPlayerStore::claimCredential(std::int64_t userId, const std::string& credentialHash) {
  auto c = db_->borrow();
  return c->run("claim", {PgValue(userId), PgValue(credentialHash)}).affected() > 0;
}

std::optional<Player> PostgresPlayerStore::find(std::int64_t userId) const {
  auto c = db_->borrow();
  PgResult r = c->run("by_id", {PgValue(userId)});
  if (r.rows() == 0) return std::nullopt;
  return ReadPlayer(r, 0);
}

std::optional<Player> PostgresPlayerStore::findByOpenid(const std::string& openid) const {
  auto c = db_->borrow();
  PgResult r = c->run("by_openid", {PgValue(openid)});
  if (r.rows() == 0) return std::nullopt;
  return ReadPlayer(r, 0);
}

// Writes the given fields in one statement and passes on the resulting bests. An update without
// any field still returns true for an existing player, with nothing to raise.
bool PostgresPlayerStore::update(std::int64_t userId, const PlayerUpdate& u) {
  std::vector<std::pair<RankMode, std::int64_t>> raised;
  {
    auto c = db_->borrow();
    PgResult r = c->run("update", {PgValue(userId), PgValue(u.coin), PgValue(u.highClassic), PgValue(u.highPlus),
                                   PgValue(u.highBomb), PgValue(u.highHexa), PgValue(u.highTimer),
                                   PgValue(u.playTimes)});
    if (r.rows() == 0) return false;
    // The stored (greater) values go to Redis, so it never holds more than PostgreSQL.
    const std::array<std::optional<std::int64_t>, kRankModeCount> given = {u.highClassic, u.highPlus, u.highBomb,
                                                                          u.highTimer};
    // Column m of RETURNING, given[m] and mode m + 1 must mean the same mode. If the stored
    // classic best is 900 and 700 is given, GREATEST keeps 900 and 900 is what goes to Redis.
    for (int m = 0; m < kRankModeCount; ++m)
      if (given[m]) raised.emplace_back(static_cast<RankMode>(m + 1), r.integer(0, m));
  }
  ranks_->raise(userId, raised);
  return true;
}

// Inserts a complete player under a new id; any userId in the argument is ignored.
std::int64_t PostgresPlayerStore::add(const Player& player) {
  std::int64_t id = 0;
  {
    auto c = db_->borrow();
    id = c->run("insert_full", FullRow(player)).integer(0, 0);
  }
  ranks_->raise(id, RankScores(player));
  names_->set(id, player.userName);
  return id;
}

// Insert and trim share a transaction, so other connections never see the player with the extra
// session. The new one counts towards `keepNewest`, and if `at` is older than all the kept ones,
// it is itself removed.
void PostgresPlayerStore::addSession(std::int64_t userId, const std::string& tokenHash, std::int64_t at,
                                     int keepNewest) {
  auto c = db_->borrow();
  PgTransaction tx(*c);
  c->run("add_session", {PgValue(userId), PgValue(tokenHash), PgValue(at)});
  c->run("trim_sessions", {PgValue(userId), PgValue(std::int64_t{keepNewest})});
  tx.commit();
}

// Hashes of the sessions created at `notBefore` or later, newest first.
std::vector<std::string> PostgresPlayerStore::sessionHashes(std::int64_t userId, std::int64_t notBefore) const {
  auto c = db_->borrow();
  PgResult r = c->run("sessions", {PgValue(userId), PgValue(notBefore)});
  std::vector<std::string> hashes;
  for (int i = 0; i < r.rows(); ++i) hashes.push_back(r.text(i, 0));
  return hashes;
}

// Appends to the history without comparing it to earlier bests; the players row and the ranks
// change only through update.
void PostgresPlayerStore::recordBest(const AcceptedBest& b) {
  auto c = db_->borrow();
  c->run("add_best", {PgValue(b.userId), PgValue(b.mode), PgValue(b.score), PgValue(b.replay), PgValue(b.at)});
}

// Oldest first, in the order the rows were added. The selected columns fill AcceptedBest by
// position.
std::vector<AcceptedBest> PostgresPlayerStore::bests(std::int64_t userId) const {
  auto c = db_->borrow();
  PgResult r = c->run("bests", {PgValue(userId)});
  std::vector<AcceptedBest> out;
  for (int i = 0; i < r.rows(); ++i)
    out.push_back({r.integer(i, 0), r.text(i, 1), r.integer(i, 2), r.text(i, 3), r.integer(i, 4)});
  return out;
}

// refused_replays has no foreign key to players, so a record is accepted even for an id that has
// no player.
void PostgresPlayerStore::recordRefusedReplay(const RefusedReplay& x) {
  auto c = db_->borrow();
  c->run("add_refused", {PgValue(x.userId), PgValue(x.mode), PgValue(x.claimed), PgValue(x.reason), PgValue(x.at)});
}

// The `limit` most recently stored refusals, newest first.
std::vector<RefusedReplay> PostgresPlayerStore::refusedReplays(int limit) const {
  auto c = db_->borrow();
  PgResult r = c->run("refused", {PgValue(std::int64_t{limit})});
  std::vector<RefusedReplay> out;
  for (int i = 0; i < r.rows(); ++i)
    out.push_back({r.integer(i, 0), r.text(i, 1), r.integer(i, 2), r.text(i, 3), r.integer(i, 4)});
  return out;
}

// Asks for no particular player, which leaves the board's own entry empty and saves that lookup.
std::vector<RankEntry> PostgresPlayerStore::top(RankMode mode, int skip, int limit) const {
  return leaderboard(mode, skip, limit, std::nullopt).page;
}

// Name and score come from PostgreSQL and only the place from Redis, so an unknown player is
// recognised before Redis is asked.
std::optional<RankEntry> PostgresPlayerStore::rankOf(RankMode mode, std::int64_t userId) const {
  std::string name;
  std::int64_t score = 0;
  {
    auto c = db_->borrow();
    PgResult r = c->run(ModeStatement("score", static_cast<int>(mode) - 1), {PgValue(userId)});
    if (r.rows() == 0) return std::nullopt;
    name = r.text(0, 0);
    score = r.integer(0, 1);
  }
  return placed(mode, userId, std::move(name), score, ranks_->place(mode, userId));
}

// Builds a page of the board and, when `userId` is given, that player's own entry, which may lie
// outside the page.
Leaderboard PostgresPlayerStore::leaderboard(RankMode mode, int skip, int limit,
                                             std::optional<std::int64_t> userId) const {
  // One Redis round trip: the page, the player's place, score and name, and the names version.
  // The page's names then come from the cache when the version is the one it holds, otherwise
  // from Redis (a second round trip) and PostgreSQL for any Redis lacks.
  std::vector<std::vector<std::string>> also = {names_->versionCommand()};
  // Replies come back in the order of `also`: the version at index 0 and, only when a player was
  // asked for, their name at index 1.
  if (userId) also.push_back(names_->nameCommand(*userId));
  RankedPage ranked = ranks_->pageAndPlace(mode, skip, limit, userId, also);
  // An empty first page means either no players or a lost set, so the set is checked and the page
  // read once more. An empty page further on is just past the end of the board.
  if (ranked.ids.empty() && skip == 0) {
    ensureRanks(mode);
    ranked = ranks_->pageAndPlace(mode, skip, limit, userId, also);
  }
  const std::optional<std::int64_t> version = RedisNames::Version(ranked.also[0]);
  std::vector<std::int64_t> ids;
  ids.reserve(ranked.ids.size());
  for (const RankedId& id : ranked.ids) ids.push_back(id.userId);
  std::unordered_map<std::int64_t, std::string> known;
  // Without a version there is nothing to judge the process's cache by, so every name on the page
  // is looked up.
  std::vector<std::int64_t> wanted = version ? nameCache_.find(*version, ids, known) : ids;
  // The player's own name was already requested with the page. If Redis had no text for it, it
  // joins the names still to be fetched.
  if (ranked.place) {
    if (ranked.also[1].type == RedisReply::Type::Text)
      known[*userId] = ranked.also[1].text;
    else
      wanted.push_back(*userId);
  }
  if (!wanted.empty()) {
    std::unordered_map<std::int64_t, std::string> fetched = names(wanted);
    if (version)
      nameCache_.keep(*version, fetched);
    else
      names_->startVersion();
    // Merge moves entries out of `fetched`, so the cache has to be given them first. Names already
    // in `known` are kept.
    known.merge(fetched);
  }

  Leaderboard board;
  board.page.reserve(ranked.ids.size());
  // Ranks are counted from the page's offset: with a skip of 20, the first entry gets 20 + 0 + 1 =
  // 21.
  for (const RankedId& id : ranked.ids)
    board.page.push_back({skip + static_cast<std::int64_t>(board.page.size()) + 1, known[id.userId], id.score});
  // The own entry is built from the Redis replies only if place, score and name are all there;
  // otherwise rankOf decides, and it also mends a missing place.
  if (ranked.place && ranked.score && known.contains(*userId))
    board.own = RankEntry{*ranked.place, known[*userId], *ranked.score};
  else if (userId)
    board.own = rankOf(mode, *userId);  // PostgreSQL tells an unknown player from one Redis lacks
  return board;
}

// Tries Redis first, asks PostgreSQL for the rest in a single query, and writes those back to
// Redis for the next request.
std::unordered_map<std::int64_t, std::string> PostgresPlayerStore::names(const std::vector<std::int64_t>& ids) const {
  std::unordered_map<std::int64_t, std::string> known;
  std::vector<std::optional<std::string>> cached = names_->get(ids);
  std::vector<std::int64_t> missing;
  // The reply at index i belongs to ids[i], so both are walked together.
  for (size_t i = 0; i < ids.size(); ++i) {
    if (cached[i])
      known[ids[i]] = std::move(*cached[i]);
    else
      missing.push_back(ids[i]);
  }
  if (missing.empty()) return known;
  std::vector<std::pair<std::int64_t, std::string>> found;
  {
    auto c = db_->borrow();
    // An id can appear twice, once from the page and once as the player's own; ANY still returns
    // one row per player.
    PgResult r = c->run("names", {PgValue(IdArray(missing))});
    for (int i = 0; i < r.rows(); ++i) found.emplace_back(r.integer(i, 0), r.text(i, 1));
  }
  // Has to come before the loop below, which moves the names out of `found`.
  names_->fill(found);
  for (auto& [id, name] : found) known[id] = std::move(name);
  return known;
}

RankEntry PostgresPlayerStore::placed(RankMode mode, std::int64_t userId, std::string name, std::int64_t score,
                                      std::optional<std::int64_t> place) const {
  if (!place) {
    // Redis lost the set, or the server stopped between PostgreSQL and Redis: mend it.
    ensureRanks(mode);
    // ensureRanks does nothing when the set exists but lacks only this player, so their score is
    // added separately. After a full rebuild this raise changes nothing.
    ranks_->raise(userId, {{mode, score}});
    place = ranks_->place(mode, userId);
    // The player was just added, so a place still missing is reported as an error instead of
    // returning an invented rank.
    if (!place) throw std::runtime_error("Redis: the rank of player " + std::to_string(userId) + " is missing");
  }
  return {*place, std::move(name), score};
}

// Adds demo players 1 to `count` in bulk and returns how many were new.
int PostgresPlayerStore::seedDemoPlayers(int count) {
  if (count <= 0) return 0;
  std::int64_t added = 0;
  {
    auto c = db_->borrow();
    // The transaction is what keeps the scratch table alive: with ON COMMIT DROP and no open
    // transaction, it would vanish right after its own CREATE.
    PgTransaction tx(*c);
    // The demo rows go through COPY into a scratch table, then in one INSERT that skips those
    // already there: a million rows in seconds.
    c->exec(
        "CREATE TEMP TABLE demo_seed (n INTEGER, openid TEXT, user_name TEXT, coin BIGINT, high_classic BIGINT, "
        "high_plus BIGINT, high_bomb BIGINT, high_hexa BIGINT, high_timer BIGINT, play_times BIGINT, "
        "credential_hash TEXT) ON COMMIT DROP");
    int next = 1;
    // Each call appends up to 5,000 rows and returns whether more follow. A count of 12,000 gives
    // chunks of 5,000, 5,000 and 2,000, and the third returns false because `next` is then 12,001.
    c->copyIn("COPY demo_seed FROM STDIN", [&](std::string& chunk) {
      for (int i = 0; i < 5000 && next <= count; ++i, ++next) {
        Player p = DemoPlayer(next);
        // The fields have to follow the column order of demo_seed, which starts with n; the INSERT
        // later sorts by n so that new ids follow the demo numbering.
        chunk += std::to_string(next) + '\t';
        AppendCopyText(chunk, p.openid);
        chunk += '\t';
        AppendCopyText(chunk, p.userName);
        for (std::int64_t v : {p.coin, p.highClassic, p.highPlus, p.highBomb, p.highHexa, p.highTimer, p.playTimes})
          chunk += '\t' + std::to_string(v);
        // The secret is dropped once it is hashed, so only its hash reaches the table.
        chunk += '\t' + HashSecret(NewSecret()) + '\n';
      }
      return next <= count;
    });
    // Rows skipped over an existing openid aren't counted in `added`, so it can be lower than
    // `count` but never higher.
    added = c->exec(
                 "INSERT INTO players (openid, user_name, coin, high_classic, high_plus, high_bomb, high_hexa, "
               "high_timer, play_times, credential_hash) SELECT openid, user_name, coin, high_classic, high_plus, "
               "high_bomb, high_hexa, high_timer, play_times, credential_hash FROM demo_seed ORDER BY n "
               "ON CONFLICT (openid) DO NOTHING")
                .affected();
    tx.commit();
  }
  // The bulk INSERT bypasses add and its Redis writes. The sets normally exist by now, so
  // ensureRanks would skip them and a full rebuild is needed; it runs after the commit because
  // other connections can't see the rows earlier.
  if (added > 0) {
    for (int m = 1; m <= kRankModeCount; ++m) rebuildRanks(static_cast<RankMode>(m));
    fillNames();
  }
  return static_cast<int>(added);
}

}  // namespace profile_server
