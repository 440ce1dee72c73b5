#pragma once
// The server's routes, one file per concern. Each Add...Routes function registers its paths
// on the HTTP server; Server::start calls them all. A new concern adds its function here and
// one call in server.cpp.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace profile_server {

class PlayerStore;
struct Player;
struct RankEntry;

// Replies keep their keys in the order written ("head" first), as the protocol shows them.
using Json = nlohmann::ordered_json;

// What the routes share.
struct RouteContext {
  PlayerStore& store;
  std::function<void(const std::string& line)> log;  // may be empty
  std::function<std::int64_t()> clock;               // seconds since 1970 (UTC); empty: the system's
};

// The route context's clock: seconds since 1970 (UTC).
std::int64_t Now(const RouteContext& context);

void AddAccountRoutes(httplib::Server& http, RouteContext& context);  // /third, /user/b2msg, uploads
void AddRankRoutes(httplib::Server& http, RouteContext& context);     // /rank/b2rank
void AddDailyRoutes(httplib::Server& http, RouteContext& context);   // /dailyupdate, /rank/daily
void AddPictureRoutes(httplib::Server& http, RouteContext& context);  // /picture/<id>.png
// /promotion/V2/GameAndroid.xml and its media, /protocol/privacy.txt, /protocol/tos.txt
void AddPromotionRoutes(httplib::Server& http, RouteContext& context);

// A leaderboard page holds this many places at most and goes this deep at most: an offset
// costs its depth in rows read, and the game only ever asks for the first page (each player
// also gets their own place, at any depth).
inline constexpr int kRankPageSize = 100;
inline constexpr int kMaxRankSkip = 10'000;

// Request helpers.
// The known player named by the request's user_id; nullopt with the reason to refuse.
std::optional<Player> RequestPlayer(const RouteContext& context, const httplib::Request& req, std::string& reason);
// A query number: `fallback` when absent; nullopt when present and not an integer in [min, max].
std::optional<int> QueryNumber(const httplib::Request& req, const char* name, int fallback, int min, int max);

// A leaderboard page as the game reads it: `entries` (places skip + 1 on) followed by empty
// places up to `limit` entries in all.
Json RankPage(const std::vector<RankEntry>& entries, int skip, int limit);
Json RankEntryJson(const RankEntry& entry);

// Reply helpers.
// {"head":{"msg":"success"}} followed by the members of `body`.
void ReplySuccess(httplib::Response& res, Json body = Json::object());
// {"head":{"msg":"fail: <reason>"}} followed by the members of `body`, with status 200 (the
// request arrived and was answered; the game reads the outcome from head.msg), and a log line.
void ReplyRefused(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                  const std::string& reason, Json body = Json::object());
// Writes `reply` as the JSON body; text that is not UTF-8 is replaced, never thrown on.
void ReplyJson(httplib::Response& res, const Json& reply);

}  // namespace profile_server
