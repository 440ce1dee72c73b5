// The leaderboard (/rank/b2rank): the top places of one mode, always a full page of them,
// and after them the asking player's own place.

#include "profile_server/player_store.h"
#include "profile_server/request_values.h"
#include "profile_server/routes.h"

namespace profile_server {

namespace {

void Rank(RouteContext& context, const httplib::Request& req, httplib::Response& res) {
  const Json noEntries = {{"data", Json::array()}};
  if (auto bad = CheckFieldNames(req, {"user_id", "skip", "limit", "mode"}); !bad.empty())
    return ReplyRefused(context, req, res, bad, noEntries);
  if (!req.has_param("mode")) return ReplyRefused(context, req, res, "missing mode", noEntries);
  auto mode = QueryNumber(req, "mode", 0, 1, kRankModeCount);
  if (!mode) return ReplyRefused(context, req, res, "mode must be 1 to 4", noEntries);
  auto skip = QueryNumber(req, "skip", 0, 0, kMaxRankSkip);
  if (!skip) return ReplyRefused(context, req, res, "skip must be 0 to 10000", noEntries);
  auto limit = QueryNumber(req, "limit", kRankPageSize, 1, kRankPageSize);
  if (!limit) return ReplyRefused(context, req, res, "limit must be 1 to 100", noEntries);

  // A guest (absent or non-numeric user_id, e.g. "guest" or "" before the match ended) gets
  // the page alone; a known player also gets their own place after it.
  auto id = ParseUserId(req.has_param("user_id") ? req.get_param_value("user_id") : "");
  Leaderboard board = context.store.leaderboard(static_cast<RankMode>(*mode), *skip, *limit, id);
  Json data = RankPage(board.page, *skip, *limit);
  // The page moves into the reply (a braced {{"data", data}} would copy its hundred entries).
  Json body = Json::object();
  if (id && !board.own) {
    body["data"] = std::move(data);
    return ReplyRefused(context, req, res, "unknown user_id", std::move(body));
  }
  if (board.own) data.push_back(RankEntryJson(*board.own));
  body["data"] = std::move(data);
  ReplySuccess(res, std::move(body));
}

}  // namespace

Json RankEntryJson(const RankEntry& e) { return {{"rank", e.rank}, {"user_name", e.userName}, {"score", e.score}}; }

std::optional<int> QueryNumber(const httplib::Request& req, const char* name, int fallback, int min, int max) {
  if (!req.has_param(name)) return fallback;
  auto value = ParseInt(req.get_param_value(name));
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

Json RankPage(const std::vector<RankEntry>& entries, int skip, int limit) {
  Json data = Json::array();
  for (const RankEntry& e : entries) data.push_back(RankEntryJson(e));
  // Places nobody holds yet are still sent, empty, so the page always has `limit` entries.
  while (data.size() < static_cast<size_t>(limit))
    data.push_back(RankEntryJson({skip + static_cast<std::int64_t>(data.size()) + 1, "", 0}));
  return data;
}

void AddRankRoutes(httplib::Server& http, RouteContext& context) {
  http.Get("/rank/b2rank", [&context](const httplib::Request& req, httplib::Response& res) { Rank(context, req, res); });
}

}  // namespace profile_server
