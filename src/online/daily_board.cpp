/*
 * Uploads waiting daily tries and reads back a day's ranking over HTTP. An upload marks its day in
 * the account's in-flight set, and the reply clears that mark and decides whether the try is
 * forgotten or stays for a later call. The ranking request is separate: it works without a login,
 * checks each entry and hands the result to a callback. Replies look the account up again instead
 * of holding a pointer to it, since it may be gone by then.
 */
#include "online/daily_board.h"

#include "board/game_play.h"
#include "online/fb_controller.h"
#include "shell/game_config.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "shell/daily_puzzle.h"

namespace online {

namespace {

using json = platform::Json;

// Gives an empty string for a missing head, a missing msg or one that is not text; both callers
// count that as no success.
std::string HeadMessage(const json& reply) {
  if (!reply.is_object() || !reply.contains("head") || !reply["head"].is_object()) return "";
  const json& msg = reply["head"].value("msg", json());
  return msg.is_string() ? msg.get<std::string>() : "";
}

// What to do with a try after the server's answer: keep it for the next match (no network,
// no session, a server failure) or forget it (taken, or refused for good).
void OnPosted(const std::string& day, const platform::net::HttpResponse& reply) {
  // The mark goes before the answer is judged, so a try that keeps waiting can be posted again by
  // a later call.
  if (fbController* account = fbController::instance) account->dailyTriesInFlight.erase(day);
  // A 4xx answer with a body passes this test and is judged by its message below.
  if (reply.networkError || reply.status >= 500 || !reply.hasText()) {
    platform::log::info("daily: the try of {} waits for the server ({})", day,
                        reply.networkError ? reply.error : "status " + std::to_string(reply.status));
    return;
  }
  const std::string msg = HeadMessage(platform::ParseJson(reply.body));
  if (msg == "success") {
    platform::log::info("daily: the try of {} is on the day's board", day);
  } else if (msg.find("already on the board") != std::string::npos) {
    // A duplicate counts as settled and falls through to the forgetting step; otherwise the same
    // try would go up again after each match.
    platform::log::info("daily: the try of {} was on the day's board already", day);
  } else if (msg.find("no session") != std::string::npos || msg.empty()) {
    platform::log::info("daily: the try of {} waits for the next login ({})", day, msg.empty() ? "no answer" : msg);
    return;
  } else {
    platform::log::error("daily: the server refused the try of {} ({}); it stays on this device only", day, msg);
  }
  shell::daily::ForgetWaitingTry(day);
}

// The day of the counted try being played now, "" when none is.
std::string DayBeingPlayed() {
  board::GamePlay* play = board::GamePlay::instance;
  if (!play || !play->playingDailyTry()) return "";
  return shell::daily::DayText(platform::Today());
}

}  // namespace

void PostWaitingDailyTries() {
  fbController* account = fbController::instance;
  // The form needs the server id and the header needs the session token, so nothing is marked or
  // sent until both exist.
  if (!account || !account->isFacebookState || account->serverID.empty() || !account->client ||
      account->client->sessionToken().empty())
    return;
  const std::string playing = DayBeingPlayed();
  for (const shell::daily::WaitingTry& t : shell::daily::WaitingTries()) {
    // The order of the two tests matters: a day still being played is skipped before the insert,
    // so it gets no in-flight mark that no reply would clear. The insert fails for a day already
    // on its way, which prevents a second post.
    if (t.day == playing || !account->dailyTriesInFlight.insert(t.day).second) continue;
    platform::net::PostOptions post;
    post.multipart = true;  // the replay is longer than a URL-encoded form may be
    post.headers.emplace_back("Authorization", "Bearer " + account->client->sessionToken());
    const platform::net::Fields form = {
        {"user_id", account->serverID}, {"day", t.day}, {"score", std::to_string(t.score)}, {"replay", t.replay}};
    platform::net::Http().postForm(
        platform::net::BuildUrl(shell::Config().profileServer, "/dailyupdate"), form,
        [day = t.day](const platform::net::HttpResponse& reply) { OnPosted(day, reply); }, post);
  }
}

namespace {

// One missing or wrongly typed field drops the whole entry, so no half-filled place reaches the
// board.
std::optional<DailyPlace> PlaceOf(const json& e) {
  if (!e.is_object()) return std::nullopt;
  const json& rank = e.value("rank", json());
  const json& name = e.value("user_name", json());
  const json& score = e.value("score", json());
  if (!rank.is_number_integer() || !name.is_string() || !score.is_number_integer()) return std::nullopt;
  return DailyPlace{rank.get<int>(), name.get<std::string>(), score.get<int>()};
}

}  // namespace

void RequestDailyBoard(const std::string& day, std::function<void(std::optional<DailyBoard>)> done) {
  fbController* account = fbController::instance;
  const bool known = account && account->isFacebookState && !account->serverID.empty();
  // A guest id stands in for the player, so the top places can be read without a login.
  const std::string userId = known ? account->serverID : shell::Config().guestUserId;
  const platform::net::Fields query = {{"user_id", userId}, {"day", day}, {"skip", "0"}, {"limit", "100"}};
  platform::net::Http().get(
      platform::net::BuildUrl(shell::Config().profileServer, "/rank/daily", query),
      [known, done = std::move(done)](const platform::net::HttpResponse& reply) {
        if (!reply.ok() || !reply.hasText()) {
          platform::log::info("daily board: no answer ({})",
                              reply.networkError ? reply.error : "status " + std::to_string(reply.status));
          return done(std::nullopt);
        }
        const json answer = platform::ParseJson(reply.body);
        const json& data = answer.is_object() ? answer.value("data", json()) : json();
        if (HeadMessage(answer) != "success" || !data.is_array()) {
          platform::log::error("daily board: the answer is not a board ({})", HeadMessage(answer));
          return done(std::nullopt);
        }
        DailyBoard board;
        // Places 1..100 come first (empty ones have no name and score 0), the own place last.
        const size_t page = std::min<size_t>(data.size(), 100);
        // Skipped entries leave no gap in the list: with places 1 to 3 held and 97 empty ones, top
        // has three elements. A nameless entry with a score above 0 is kept.
        for (size_t i = 0; i < page; ++i)
          if (auto p = PlaceOf(data[i]); p && (!p->name.empty() || p->score > 0)) board.top.push_back(*p);
        // Index 100 is the 101st entry, behind the full page. An answer of 100 entries or fewer
        // therefore has no own place, and a guest's entry is not read.
        if (known && data.size() > 100)
          if (auto own = PlaceOf(data[100]); own && own->rank > 0) board.own = own;
        done(board);
      });
}

}  // namespace online
