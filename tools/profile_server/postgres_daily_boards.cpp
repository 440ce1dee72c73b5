// The daily puzzle's boards of the PostgreSQL + Redis engine: every entry in PostgreSQL's
// daily_entries, the day's order in a Redis sorted set that expires some days later and is
// rebuilt from PostgreSQL when it is asked for again.

#include <unordered_map>

#include "profile_server/postgres_player_store.h"

namespace profile_server {

void PostgresPlayerStore::CreateDailyTables(PgConnection& c) {
  c.exec(R"sql(
CREATE TABLE IF NOT EXISTS daily_entries (
  day     TEXT NOT NULL,
  user_id BIGINT NOT NULL REFERENCES players (user_id),
  score   BIGINT NOT NULL,
  replay  TEXT NOT NULL,
  at      BIGINT NOT NULL,
  PRIMARY KEY (day, user_id)
);
)sql");
}

void PostgresPlayerStore::PrepareDaily(PgConnection& c) {
  c.prepare("add_daily",
            "INSERT INTO daily_entries (day, user_id, score, replay, at) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (day, user_id) DO NOTHING RETURNING user_id");
  c.prepare("daily_names", "SELECT user_id, user_name FROM players WHERE user_id = ANY($1::bigint[])");
  c.prepare("daily_all", "SELECT user_id, score FROM daily_entries WHERE day = $1");
  c.prepare("daily_own",
            "SELECT d.score, p.user_name FROM daily_entries d JOIN players p ON p.user_id = d.user_id "
            "WHERE d.day = $1 AND d.user_id = $2");
}

void PostgresPlayerStore::rebuildDaily(const std::string& day) const {
  std::vector<RankedId> entries;
  {
    auto c = db_->borrow();
    PgResult r = c->run("daily_all", {PgValue(day)});
    for (int i = 0; i < r.rows(); ++i) entries.push_back({r.integer(i, 0), r.integer(i, 1)});
  }
  dailyRanks_->rebuild(day, entries);
}

bool PostgresPlayerStore::recordDailyEntry(const DailyEntry& e) {
  {
    auto c = db_->borrow();
    PgResult r = c->run("add_daily", {PgValue(e.day), PgValue(e.userId), PgValue(e.score), PgValue(e.replay),
                                      PgValue(e.at)});
    if (r.rows() == 0) return false;
  }
  dailyRanks_->add(e.day, e.userId, e.score);
  return true;
}

std::vector<RankEntry> PostgresPlayerStore::dailyTop(const std::string& day, int skip, int limit) const {
  std::vector<RankedId> ids = dailyRanks_->range(day, skip, limit);
  if (ids.empty() && skip == 0) {
    // The day's set expired or Redis lost it: PostgreSQL still has the day.
    rebuildDaily(day);
    ids = dailyRanks_->range(day, skip, limit);
  }
  if (ids.empty()) return {};
  std::string array = "{";
  for (const RankedId& id : ids) array += (array.size() > 1 ? "," : "") + std::to_string(id.userId);
  array += "}";
  std::unordered_map<std::int64_t, std::string> names;
  {
    auto c = db_->borrow();
    PgResult r = c->run("daily_names", {PgValue(array)});
    for (int i = 0; i < r.rows(); ++i) names.emplace(r.integer(i, 0), r.text(i, 1));
  }
  std::vector<RankEntry> entries;
  for (const RankedId& id : ids)
    entries.push_back({skip + static_cast<std::int64_t>(entries.size()) + 1, names[id.userId], id.score});
  return entries;
}

std::optional<RankEntry> PostgresPlayerStore::dailyRankOf(const std::string& day, std::int64_t userId) const {
  RankEntry entry;
  {
    auto c = db_->borrow();
    PgResult r = c->run("daily_own", {PgValue(day), PgValue(userId)});
    if (r.rows() == 0) return std::nullopt;
    entry.score = r.integer(0, 0);
    entry.userName = r.text(0, 1);
  }
  std::optional<std::int64_t> place = dailyRanks_->place(day, userId);
  if (!place) {
    // The set expired, or the server stopped between PostgreSQL and Redis: mend it.
    rebuildDaily(day);
    place = dailyRanks_->place(day, userId);
    if (!place) throw std::runtime_error("Redis: the daily place of player " + std::to_string(userId) + " is missing");
  }
  entry.rank = *place;
  return entry;
}

}  // namespace profile_server
