// The daily puzzle's boards: the upload of a player's counted try (/dailyupdate) and the
// day's top places with the player's own (/rank/daily). A try is taken only with its replay,
// which must be a classic game of that day's deal (the game's own daily seed) playing to the
// score claimed, for a day that is still open: the days some place on Earth is living now
// (yesterday, today and tomorrow in UTC). Each player has one entry a day, the first taken.

#include <ctime>

#include "platform/services/calendar.h"
#include "profile_server/player_store.h"
#include "profile_server/replay_check.h"
#include "profile_server/request_values.h"
#include "profile_server/routes.h"
#include "profile_server/sessions.h"
#include "shell/daily_puzzle.h"

namespace profile_server {

namespace {

// The calendar day of a moment in UTC.
platform::Date UtcDay(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string DayText(platform::Date d) { return platform::DateTimeText(d).substr(0, 10); }

// A day as the protocol writes it, "2026-12-26" exactly; nullopt for anything else.
std::optional<platform::Date> ParseDay(const std::string& text) {
  auto day = platform::ParseDateTime(text);
  if (!day || DayText(*day) != text) return std::nullopt;
  return day;
}

// "" when `day` is open for uploads at `now`; otherwise the reason.
std::string ClosedBecause(platform::Date day, std::int64_t now) {
  const int ahead = platform::DaysBetween(UtcDay(now), day);
  if (ahead < -1) return "the daily puzzle of " + DayText(day) + " is closed";
  if (ahead > 1) return "the daily puzzle of " + DayText(day) + " has not begun";
  return "";
}

void Upload(RouteContext& context, const httplib::Request& req, httplib::Response& res) {
  if (auto bad = CheckFieldNames(req, {"user_id", "day", "score", "replay"}); !bad.empty())
    return ReplyRefused(context, req, res, bad);
  std::string reason;
  auto player = RequestPlayer(context, req, reason);
  if (!player) return ReplyRefused(context, req, res, reason);
  if (!HasSession(context.store, req, player->userId))
    return ReplyRefused(context, req, res, "no session of this user (log in again)");
  for (const char* field : {"day", "score", "replay"})
    if (!req.has_param(field)) return ReplyRefused(context, req, res, std::string("missing ") + field);
  const std::string dayText = req.get_param_value("day");
  auto day = ParseDay(dayText);
  if (!day) return ReplyRefused(context, req, res, "day is not a date (YYYY-MM-DD)");
  auto score = ParseValue(req.get_param_value("score"));
  if (!score) return ReplyRefused(context, req, res, "score is not an integer in range");
  if (*score < 0) return ReplyRefused(context, req, res, "score below 0");
  const std::int64_t now = Now(context);
  if (auto closed = ClosedBecause(*day, now); !closed.empty()) return ReplyRefused(context, req, res, closed);

  const std::string replay = req.get_param_value("replay");
  if (auto why = CheckDailyReplay(replay, shell::daily::SeedOf(*day), *score); !why.empty()) {
    context.store.recordRefusedReplay({player->userId, "daily", *score, why + " (" + dayText + ")", now});
    if (context.log)
      context.log("refused the daily replay of user " + std::to_string(player->userId) + " claiming " +
                  std::to_string(*score) + " for " + dayText + ": " + why);
    return ReplyRefused(context, req, res, "score refused: " + why);
  }
  if (!context.store.recordDailyEntry({player->userId, dayText, *score, replay, now}))
    return ReplyRefused(context, req, res, "the daily try of " + dayText + " is already on the board");
  ReplySuccess(res);
}

void Board(RouteContext& context, const httplib::Request& req, httplib::Response& res) {
  const Json noEntries = {{"data", Json::array()}};
  if (auto bad = CheckFieldNames(req, {"user_id", "day", "skip", "limit"}); !bad.empty())
    return ReplyRefused(context, req, res, bad, noEntries);
  if (!req.has_param("day")) return ReplyRefused(context, req, res, "missing day", noEntries);
  const std::string dayText = req.get_param_value("day");
  if (!ParseDay(dayText)) return ReplyRefused(context, req, res, "day is not a date (YYYY-MM-DD)", noEntries);
  auto skip = QueryNumber(req, "skip", 0, 0, kMaxRankSkip);
  if (!skip) return ReplyRefused(context, req, res, "skip must be 0 to 10000", noEntries);
  auto limit = QueryNumber(req, "limit", kRankPageSize, 1, kRankPageSize);
  if (!limit) return ReplyRefused(context, req, res, "limit must be 1 to 100", noEntries);

  Json data = RankPage(context.store.dailyTop(dayText, *skip, *limit), *skip, *limit);
  // As on the modes' leaderboard: a guest gets the page alone, a known player also their
  // own place, which is {"rank":0,...,"score":0} while they have no entry that day.
  auto id = ParseUserId(req.has_param("user_id") ? req.get_param_value("user_id") : "");
  if (!id) return ReplySuccess(res, {{"data", data}});
  auto player = context.store.find(*id);
  if (!player) return ReplyRefused(context, req, res, "unknown user_id", {{"data", data}});
  auto own = context.store.dailyRankOf(dayText, *id);
  data.push_back(RankEntryJson(own ? *own : RankEntry{0, player->userName, 0}));
  ReplySuccess(res, {{"data", data}});
}

}  // namespace

void AddDailyRoutes(httplib::Server& http, RouteContext& context) {
  http.Post("/dailyupdate", [&context](const httplib::Request& req, httplib::Response& res) {
    Upload(context, WithFormParts(req), res);
  });
  http.Get("/rank/daily", [&context](const httplib::Request& req, httplib::Response& res) { Board(context, req, res); });
}

}  // namespace profile_server
