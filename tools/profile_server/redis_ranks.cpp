/*
 * Runs the ranked sets, each call on a connection borrowed from the shared pool. raise() writes to
 * the live sets, reads use one pipeline in pageAndPlace() or a single command, and rebuild() fills
 * a scratch key that then replaces the live one. The helpers of redis_members.h translate members
 * and scores, so callers see ids, integer scores and places counted from 1.
 */
#include "profile_server/redis_ranks.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "profile_server/player_store.h"
#include "profile_server/redis_members.h"

namespace profile_server {

namespace {

// In the order of RankMode, whose values are taken to start at 1: key() subtracts 1 to index this.
constexpr std::array<const char*, kRankModeCount> kModeNames = {"classic", "plus", "bomb", "timer"};

// ZREVRANK's reply as a place (1 for the best); nil when the member is not in the set.
std::optional<std::int64_t> PlaceOf(const RedisReply& reply) {
  if (reply.type != RedisReply::Type::Integer) return std::nullopt;
  return reply.integer + 1;
}

}  // namespace

RedisRanks::RedisRanks(RedisPool& pool, const std::string& keyPrefix) : prefix_(keyPrefix), pool_(pool) {}

std::string RedisRanks::key(RankMode mode) const {
  return prefix_ + ":rank:" + kModeNames[static_cast<int>(mode) - 1];
}

void RedisRanks::raise(std::int64_t userId, const std::vector<std::pair<RankMode, std::int64_t>>& scores) {
  if (scores.empty()) return;
  std::vector<std::vector<std::string>> commands;
  for (auto [mode, score] : scores) commands.push_back({"ZADD", key(mode), "GT", std::to_string(score), RankMember(userId)});
  pool_.borrow()->pipeline(commands);
}

std::vector<RankedId> RedisRanks::range(RankMode mode, int skip, int limit) {
  return pageAndPlace(mode, skip, limit, std::nullopt).ids;
}

std::optional<std::int64_t> RedisRanks::place(RankMode mode, std::int64_t userId) {
  return PlaceOf(pool_.borrow()->command({"ZREVRANK", key(mode), RankMember(userId)}));
}

RankedPage RedisRanks::pageAndPlace(RankMode mode, int skip, int limit, std::optional<std::int64_t> userId,
                                    const std::vector<std::vector<std::string>>& alsoAsk) {
  // ZREVRANGE counts from 0 and includes its end: skip 100 and limit 50 ask for 100 to 149.
  std::vector<std::vector<std::string>> commands = {
      {"ZREVRANGE", key(mode), std::to_string(skip), std::to_string(skip + limit - 1), "WITHSCORES"}};
  if (userId) {
    commands.push_back({"ZREVRANK", key(mode), RankMember(*userId)});
    commands.push_back({"ZSCORE", key(mode), RankMember(*userId)});
  }
  commands.insert(commands.end(), alsoAsk.begin(), alsoAsk.end());
  std::vector<RedisReply> replies = pool_.borrow()->pipeline(commands);
  RankedPage page;
  const std::vector<RedisReply>& members = replies[0].elements;
  // WITHSCORES puts each score after its member, so two elements make one entry.
  for (size_t i = 0; i + 1 < members.size(); i += 2)
    page.ids.push_back({RankMemberUserId(members[i].text), RankScoreOf(members[i + 1].text)});
  // replies[1] and replies[2] are the player's answers only when userId was given, so that is
  // tested first.
  if (userId && PlaceOf(replies[1]) && replies[2].type == RedisReply::Type::Text) {
    page.place = PlaceOf(replies[1]);
    page.score = RankScoreOf(replies[2].text);
  }
  // Taken from the end, since either one or three replies come before them.
  page.also.assign(std::make_move_iterator(replies.end() - static_cast<std::ptrdiff_t>(alsoAsk.size())),
                   std::make_move_iterator(replies.end()));
  return page;
}

bool RedisRanks::exists(RankMode mode) {
  return pool_.borrow()->command({"EXISTS", key(mode)}).integer > 0;
}

void RedisRanks::rebuild(RankMode mode, const std::function<std::vector<RankedId>()>& next) {
  const std::string scratch = ScratchKeyFor(key(mode));
  auto redis = pool_.borrow();
  redis->command({"DEL", scratch});
  bool any = false;
  try {
    for (std::vector<RankedId> page = next(); !page.empty(); page = next()) {
      redis->pipeline(ZaddCommands(scratch, page));
      any = true;
    }
  } catch (...) {
    // A failure to clean up is swallowed, so the caller gets the error that stopped the build.
    try {
      redis->command({"DEL", scratch});
    } catch (...) {
    }
    throw;
  }
  // RENAME fails on a missing key, so with no entries at all the present set stays as it was.
  if (any) redis->command({"RENAME", scratch, key(mode)});
}

}  // namespace profile_server
