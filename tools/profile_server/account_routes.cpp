// The account part of the protocol: match (/third), game record (/user/b2msg) and the two
// uploads (/userupdate for the coin balance, /b2update for the game record).
//
// A request is checked whole before anything is stored: one bad field refuses it all.

#include <array>
#include <optional>
#include <stdexcept>

#include "profile_server/player_store.h"
#include "profile_server/request_values.h"
#include "profile_server/routes.h"

namespace profile_server {

namespace {

constexpr size_t kMaxOpenidBytes = 128;
constexpr size_t kMaxUserNameBytes = 256;

// A form or query value that must be there once.
std::optional<std::string> Required(const httplib::Request& req, const char* name) {
  if (!req.has_param(name)) return std::nullopt;
  return req.get_param_value(name);
}

// The known player named by the request's user_id, or the reason to refuse.
std::optional<Player> RequestPlayer(const RouteContext& context, const httplib::Request& req, std::string& reason) {
  auto text = Required(req, "user_id");
  if (!text) {
    reason = "missing user_id";
    return std::nullopt;
  }
  auto id = ParseUserId(*text);
  if (!id) {
    reason = "user_id is not a server id";
    return std::nullopt;
  }
  auto player = context.store.find(*id);
  if (!player) reason = "unknown user_id";
  return player;
}

void Match(RouteContext& context, const httplib::Request& req, httplib::Response& res) {
  if (auto bad = CheckFieldNames(req, {"openid", "user_name", "game_id"}); !bad.empty())
    return ReplyRefused(context, req, res, bad);
  auto openid = Required(req, "openid");
  auto userName = Required(req, "user_name");
  auto gameId = Required(req, "game_id");
  if (!openid) return ReplyRefused(context, req, res, "missing openid");
  if (!userName) return ReplyRefused(context, req, res, "missing user_name");
  if (!gameId) return ReplyRefused(context, req, res, "missing game_id");
  if (*gameId != kGameId) return ReplyRefused(context, req, res, "unknown game_id");
  if (openid->empty()) return ReplyRefused(context, req, res, "empty openid");
  if (openid->size() > kMaxOpenidBytes || !IsUtf8(*openid))
    return ReplyRefused(context, req, res, "openid too long or not UTF-8");
  if (userName->size() > kMaxUserNameBytes || !IsUtf8(*userName))
    return ReplyRefused(context, req, res, "user_name too long or not UTF-8");

  std::optional<Player> p;
  if (auto id = context.store.registerPlayer(*openid, *userName, "")) {
    p = context.store.find(*id);
  } else {
    p = context.store.findByOpenid(*openid);
    if (p) {
      context.store.rename(p->userId, *userName);
      p->userName = *userName;
    }
  }
  if (!p) throw std::runtime_error("matched player vanished");
  ReplySuccess(res, {{"data", {{"user", {{"user_id", p->userId}, {"user_name", p->userName}, {"coin", p->coin}}}}}});
}

void GameRecord(RouteContext& context, const httplib::Request& req, httplib::Response& res) {
  if (auto bad = CheckFieldNames(req, {"user_id"}); !bad.empty()) return ReplyRefused(context, req, res, bad);
  std::string reason;
  auto p = RequestPlayer(context, req, reason);
  if (!p) return ReplyRefused(context, req, res, reason);
  ReplySuccess(res, {{"data",
                      {{"user_id", p->userId},
                       {"high_classic", p->highClassic},
                       {"high_plus", p->highPlus},
                       {"high_bomb", p->highBomb},
                       {"high_hexa", p->highHexa},
                       {"high_timer", p->highTimer},
                       {"play_times", p->playTimes}}}});
}

// An uploadable field: its form name, where it goes, and its smallest sensible value.
struct UploadField {
  const char* name;
  std::optional<std::int64_t> PlayerUpdate::*target;
  std::int64_t min;
};

constexpr std::array<UploadField, 1> kAccountFields = {{{"coin", &PlayerUpdate::coin, 0}}};
// play_times counts plays until bomb mode unlocks, and is -1 from then on.
constexpr std::array<UploadField, 6> kRecordFields = {{{"high_classic", &PlayerUpdate::highClassic, 0},
                                                       {"high_plus", &PlayerUpdate::highPlus, 0},
                                                       {"high_bomb", &PlayerUpdate::highBomb, 0},
                                                       {"high_hexa", &PlayerUpdate::highHexa, 0},
                                                       {"high_timer", &PlayerUpdate::highTimer, 0},
                                                       {"play_times", &PlayerUpdate::playTimes, -1}}};

// Stores what the client uploads as it stands: the client only uploads values it found larger
// than the server's (or the unlock), so the server does not second-guess it.
template <size_t N>
void Upload(RouteContext& context, const httplib::Request& req, httplib::Response& res,
            const std::array<UploadField, N>& fields) {
  std::vector<std::string_view> allowed = {"user_id"};
  for (const auto& f : fields) allowed.push_back(f.name);
  if (auto bad = CheckFieldNames(req, allowed); !bad.empty()) return ReplyRefused(context, req, res, bad);
  std::string reason;
  auto player = RequestPlayer(context, req, reason);
  if (!player) return ReplyRefused(context, req, res, reason);

  PlayerUpdate update;
  bool any = false;
  for (const auto& f : fields) {
    if (!req.has_param(f.name)) continue;
    auto value = ParseValue(req.get_param_value(f.name));
    if (!value) return ReplyRefused(context, req, res, std::string(f.name) + " is not an integer");
    if (*value < f.min)
      return ReplyRefused(context, req, res, std::string(f.name) + " below " + std::to_string(f.min));
    update.*f.target = *value;
    any = true;
  }
  if (!any) return ReplyRefused(context, req, res, "nothing to update");
  if (!context.store.update(player->userId, update)) return ReplyRefused(context, req, res, "unknown user_id");
  ReplySuccess(res);
}

}  // namespace

void AddAccountRoutes(httplib::Server& http, RouteContext& context) {
  http.Post("/third", [&context](const httplib::Request& req, httplib::Response& res) { Match(context, req, res); });
  http.Get("/user/b2msg",
           [&context](const httplib::Request& req, httplib::Response& res) { GameRecord(context, req, res); });
  http.Post("/userupdate", [&context](const httplib::Request& req, httplib::Response& res) {
    Upload(context, req, res, kAccountFields);
  });
  http.Post("/b2update", [&context](const httplib::Request& req, httplib::Response& res) {
    Upload(context, req, res, kRecordFields);
  });
}

}  // namespace profile_server
