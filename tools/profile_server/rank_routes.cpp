// The leaderboard (/rank/b2rank): the top places of one mode, always a full page of them,
// and after them the asking player's own place.

#include "profile_server/player_store.h"
#include "profile_server/request_values.h"
#include "profile_server/routes.h"

namespace profile_server {

namespace {

constexpr int kPageSize = 100;
// Pages go this deep at most: an offset costs its depth in rows read, and the game only ever
// asks for the first page (each player also gets their own place, at any depth).
constexpr int kMaxSkip = 10'000;

Json EntryJson(const RankEntry& e) { return {{"rank", e.rank}, {"user_name", e.userName}, {"score", e.score}}; }

// A query number with a default when absent; nullopt when present and not an integer in [min, max].
std::optional<int> Number(const httplib::Request& req, const char* name, int fallback, int min, int max) {
  if (!req.has_param(name)) return fallback;
  auto value = ParseInt(req.get_param_value(name));
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

void Rank(RouteContext& context, const httplib::Request& req, httplib::Response& res) {
  const Json noEntries = {{"data", Json::array()}};
  if (auto bad = CheckFieldNames(req, {"user_id", "skip", "limit", "mode"}); !bad.empty())
    return ReplyRefused(context, req, res, bad, noEntries);
  if (!req.has_param("mode")) return ReplyRefused(context, req, res, "missing mode", noEntries);
  auto mode = Number(req, "mode", 0, 1, kRankModeCount);
  if (!mode) return ReplyRefused(context, req, res, "mode must be 1 to 4", noEntries);
  auto skip = Number(req, "skip", 0, 0, kMaxSkip);
  if (!skip) return ReplyRefused(context, req, res, "skip must be 0 to 10000", noEntries);
  auto limit = Number(req, "limit", kPageSize, 1, kPageSize);
  if (!limit) return ReplyRefused(context, req, res, "limit must be 1 to 100", noEntries);

  // A guest (absent or non-numeric user_id, e.g. "guest" or "" before the match ended) gets
  // the page alone; a known player also gets their own place after it.
  auto id = ParseUserId(req.has_param("user_id") ? req.get_param_value("user_id") : "");
  Leaderboard board = context.store.leaderboard(static_cast<RankMode>(*mode), *skip, *limit, id);
  Json data = Json::array();
  data.get_ref<Json::array_t&>().reserve(static_cast<size_t>(*limit) + 1);
  for (const RankEntry& e : board.page) data.push_back(EntryJson(e));
  // Places nobody holds yet are still sent, empty, so the page always has `limit` entries.
  while (data.size() < static_cast<size_t>(*limit))
    data.push_back(EntryJson({*skip + static_cast<std::int64_t>(data.size()) + 1, "", 0}));

  // The page moves into the reply (a braced {{"data", data}} would copy its hundred entries).
  Json body = Json::object();
  if (id && !board.own) {
    body["data"] = std::move(data);
    return ReplyRefused(context, req, res, "unknown user_id", std::move(body));
  }
  if (board.own) data.push_back(EntryJson(*board.own));
  body["data"] = std::move(data);
  ReplySuccess(res, std::move(body));
}

}  // namespace

void AddRankRoutes(httplib::Server& http, RouteContext& context) {
  http.Get("/rank/b2rank", [&context](const httplib::Request& req, httplib::Response& res) { Rank(context, req, res); });
}

}  // namespace profile_server
