// The account part of the protocol: match (/third), game record (/user/b2msg) and the two
// uploads (/userupdate for the coin balance, /b2update for the game record). A match proves
// the account with its credential and starts a session; an upload needs that session.
//
// A request is checked whole before anything is stored: one bad field refuses it all.

#include <array>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "profile_server/auth.h"
#include "profile_server/player_store.h"
#include "profile_server/replay_check.h"
#include "profile_server/request_values.h"
#include "profile_server/routes.h"
#include "profile_server/sessions.h"

namespace profile_server {

namespace {

constexpr size_t kMaxOpenidBytes = 128;
constexpr size_t kMaxUserNameBytes = 256;

// A form or query value that must be there once.
std::optional<std::string> Required(const httplib::Request& req, const char* name) {
  if (!req.has_param(name)) return std::nullopt;
  return req.get_param_value(name);
}

// The credential a match proves the account with: the social-login adapter's secret.
constexpr size_t kMaxCredentialBytes = 512;

// Finds the player of `openid` when `credential` is theirs, or registers a new player with it.
// nullopt (with the reason) when the openid belongs to someone with another credential.
std::optional<Player> MatchedPlayer(RouteContext& context, const std::string& openid, const std::string& userName,
                                    const std::string& credential, std::string& reason) {
  if (auto id = context.store.registerPlayer(openid, userName, HashSecret(credential))) return context.store.find(*id);
  auto player = context.store.findByOpenid(openid);
  if (!player) throw std::runtime_error("the player of a taken openid vanished");
  // A player from before credentials were kept proves the account with the first one sent.
  if (player->credentialHash.empty()) {
    context.store.claimCredential(player->userId, HashSecret(credential));
    player = context.store.find(player->userId);  // whoever claimed it first holds it now
  }
  if (!player || !SecretMatches(credential, player->credentialHash)) {
    reason = "credential does not match";
    return std::nullopt;
  }
  context.store.rename(player->userId, userName);
  player->userName = userName;
  return player;
}

void Match(RouteContext& context, const httplib::Request& req, httplib::Response& res) {
  if (auto bad = CheckFieldNames(req, {"openid", "user_name", "game_id", "credential"}); !bad.empty())
    return ReplyRefused(context, req, res, bad);
  auto openid = Required(req, "openid");
  auto userName = Required(req, "user_name");
  auto gameId = Required(req, "game_id");
  auto credential = Required(req, "credential");
  if (!openid) return ReplyRefused(context, req, res, "missing openid");
  if (!userName) return ReplyRefused(context, req, res, "missing user_name");
  if (!gameId) return ReplyRefused(context, req, res, "missing game_id");
  if (!credential) return ReplyRefused(context, req, res, "missing credential");
  if (*gameId != kGameId) return ReplyRefused(context, req, res, "unknown game_id");
  if (openid->empty()) return ReplyRefused(context, req, res, "empty openid");
  if (credential->empty()) return ReplyRefused(context, req, res, "empty credential");
  if (openid->size() > kMaxOpenidBytes || !IsUtf8(*openid))
    return ReplyRefused(context, req, res, "openid too long or not UTF-8");
  if (userName->size() > kMaxUserNameBytes || !IsUtf8(*userName))
    return ReplyRefused(context, req, res, "user_name too long or not UTF-8");
  if (credential->size() > kMaxCredentialBytes) return ReplyRefused(context, req, res, "credential too long");

  std::string reason;
  auto p = MatchedPlayer(context, *openid, CleanUserName(*userName), *credential, reason);
  if (!p) return ReplyRefused(context, req, res, reason);
  const std::string token = StartSession(context.store, p->userId);
  ReplySuccess(res, {{"data",
                      {{"user", {{"user_id", p->userId}, {"user_name", p->userName}, {"coin", p->coin}}},
                       {"token", token}}}});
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

// An uploadable field: its form name, where it goes, its smallest sensible value, and for a
// best the mode whose replay proves it.
struct UploadField {
  const char* name;
  std::optional<std::int64_t> PlayerUpdate::*target;
  std::int64_t min;
  std::optional<shell::GameMode> bestOf = std::nullopt;
  std::int64_t Player::*stored = nullptr;
};

const std::array<UploadField, 1> kAccountFields = {{{"coin", &PlayerUpdate::coin, 0}}};
// play_times counts plays until bomb mode unlocks, and is -1 from then on.
const std::array<UploadField, 6> kRecordFields = {{
    {"high_classic", &PlayerUpdate::highClassic, 0, shell::GameMode::classic, &Player::highClassic},
    {"high_plus", &PlayerUpdate::highPlus, 0, shell::GameMode::plus, &Player::highPlus},
    {"high_bomb", &PlayerUpdate::highBomb, 0, shell::GameMode::bomb, &Player::highBomb},
    {"high_hexa", &PlayerUpdate::highHexa, 0, shell::GameMode::hexa, &Player::highHexa},
    {"high_timer", &PlayerUpdate::highTimer, 0, shell::GameMode::timer, &Player::highTimer},
    {"play_times", &PlayerUpdate::playTimes, -1},
}};

// "replay_classic" for the best of classic mode, and so on.
std::string ReplayFieldOf(shell::GameMode mode) { return std::string("replay_") + shell::GameModeName(mode); }

// A best above the stored one is taken only with the replay of the game that made it; a best
// at or below the stored one changes nothing (the greater is kept), so it needs none.
// "" when every raised best is proved; otherwise the reason, and the refusal is logged.
template <size_t N>
std::string CheckRaisedBests(RouteContext& context, const httplib::Request& req, const Player& player,
                             const PlayerUpdate& update, const std::array<UploadField, N>& fields,
                             std::vector<AcceptedBest>& proved) {
  for (const auto& f : fields) {
    if (!f.bestOf || !(update.*f.target) || *(update.*f.target) <= player.*f.stored) continue;
    const std::int64_t claimed = *(update.*f.target);
    const std::string replayField = ReplayFieldOf(*f.bestOf);
    if (!req.has_param(replayField)) return std::string(f.name) + " needs the game's replay in " + replayField;
    const std::string replay = req.get_param_value(replayField);
    std::string why = CheckBestReplay(replay, *f.bestOf, claimed);
    if (!why.empty()) {
      const char* mode = shell::GameModeName(*f.bestOf);
      context.store.recordRefusedReplay({player.userId, mode, claimed, why, Now(context)});
      if (context.log)
        context.log("refused the " + std::string(mode) + " replay of user " + std::to_string(player.userId) +
                    " claiming " + std::to_string(claimed) + ": " + why);
      return std::string(f.name) + " refused: " + why;
    }
    proved.push_back({player.userId, shell::GameModeName(*f.bestOf), claimed, replay, Now(context)});
  }
  return "";
}

// Changes the player's fields when the request is theirs (their session token) and whole:
// coin and play_times as sent, each best only upwards and only with its replay.
template <size_t N>
void Upload(RouteContext& context, const httplib::Request& req, httplib::Response& res,
            const std::array<UploadField, N>& fields) {
  std::vector<std::string> names = {"user_id"};
  for (const auto& f : fields) {
    names.push_back(f.name);
    if (f.bestOf) names.push_back(ReplayFieldOf(*f.bestOf));
  }
  std::vector<std::string_view> allowed(names.begin(), names.end());
  if (auto bad = CheckFieldNames(req, allowed); !bad.empty()) return ReplyRefused(context, req, res, bad);
  std::string reason;
  auto player = RequestPlayer(context, req, reason);
  if (!player) return ReplyRefused(context, req, res, reason);
  if (!HasSession(context.store, req, player->userId))
    return ReplyRefused(context, req, res, "no session of this user (log in again)");

  PlayerUpdate update;
  bool any = false;
  for (const auto& f : fields) {
    if (f.bestOf && req.has_param(ReplayFieldOf(*f.bestOf)) && !req.has_param(f.name))
      return ReplyRefused(context, req, res, ReplayFieldOf(*f.bestOf) + " without " + f.name);
    if (!req.has_param(f.name)) continue;
    auto value = ParseValue(req.get_param_value(f.name));
    if (!value) return ReplyRefused(context, req, res, std::string(f.name) + " is not an integer in range");
    if (*value < f.min)
      return ReplyRefused(context, req, res, std::string(f.name) + " below " + std::to_string(f.min));
    update.*f.target = *value;
    any = true;
  }
  if (!any) return ReplyRefused(context, req, res, "nothing to update");
  std::vector<AcceptedBest> proved;
  if (auto why = CheckRaisedBests(context, req, *player, update, fields, proved); !why.empty())
    return ReplyRefused(context, req, res, why);
  if (!context.store.update(player->userId, update)) return ReplyRefused(context, req, res, "unknown user_id");
  for (const AcceptedBest& best : proved) context.store.recordBest(best);
  ReplySuccess(res);
}

}  // namespace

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

std::int64_t Now(const RouteContext& context) { return context.clock ? context.clock() : std::time(nullptr); }

void AddAccountRoutes(httplib::Server& http, RouteContext& context) {
  http.Post("/third",
            [&context](const httplib::Request& req, httplib::Response& res) { Match(context, WithFormParts(req), res); });
  http.Get("/user/b2msg",
           [&context](const httplib::Request& req, httplib::Response& res) { GameRecord(context, req, res); });
  http.Post("/userupdate", [&context](const httplib::Request& req, httplib::Response& res) {
    Upload(context, WithFormParts(req), res, kAccountFields);
  });
  http.Post("/b2update", [&context](const httplib::Request& req, httplib::Response& res) {
    Upload(context, WithFormParts(req), res, kRecordFields);
  });
}

}  // namespace profile_server
