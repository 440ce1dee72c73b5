/*
 * Keeps one Redis sorted set per day, with players as members and their scores as the ordering
 * value. Each call borrows a pooled connection, and both writing methods renew the key's expiry.
 */
#include "profile_server/redis_daily_ranks.h"

#include "profile_server/redis_members.h"

namespace profile_server {

RedisDailyRanks::RedisDailyRanks(const std::string& url, const std::string& keyPrefix, int connections)
    : prefix_(keyPrefix), pool_(ParseRedisUrl(url), connections) {}

// `day` is checked by the caller to be a date ("2026-12-26"), so the key holds no odd text.
std::string RedisDailyRanks::key(const std::string& day) const { return prefix_ + ":daily:" + day; }

void RedisDailyRanks::add(const std::string& day, std::int64_t userId, std::int64_t score) {
  // NX leaves an existing member alone, so a player's first score of the day stands.
  pool_.borrow()->pipeline({{"ZADD", key(day), "NX", std::to_string(score), RankMember(userId)},
                            {"EXPIRE", key(day), std::to_string(kKeepSeconds)}});
}

std::vector<RankedId> RedisDailyRanks::range(const std::string& day, int skip, int limit) {
  // Redis counts the end position in: skip 0 and limit 100 ask for 0 to 99.
  RedisReply reply = pool_.borrow()->command(
      {"ZREVRANGE", key(day), std::to_string(skip), std::to_string(skip + limit - 1), "WITHSCORES"});
  std::vector<RankedId> out;
  // The reply alternates member and score, hence the step of two.
  for (size_t i = 0; i + 1 < reply.elements.size(); i += 2)
    out.push_back({RankMemberUserId(reply.elements[i].text), RankScoreOf(reply.elements[i + 1].text)});
  return out;
}

std::optional<std::int64_t> RedisDailyRanks::place(const std::string& day, std::int64_t userId) {
  RedisReply reply = pool_.borrow()->command({"ZREVRANK", key(day), RankMember(userId)});
  // An absent player gives a nil reply, not an integer.
  if (reply.type != RedisReply::Type::Integer) return std::nullopt;
  return reply.integer + 1;
}

void RedisDailyRanks::rebuild(const std::string& day, const std::vector<RankedId>& entries) {
  // Without entries the scratch key would not exist and RENAME would fail.
  if (entries.empty()) return;
  const std::string scratch = ScratchKeyFor(key(day));
  std::vector<std::vector<std::string>> commands = {{"DEL", scratch}};
  for (auto& zadd : ZaddCommands(scratch, entries)) commands.push_back(std::move(zadd));
  // RENAME replaces the old set in one step, so readers never meet a half-filled one.
  commands.push_back({"RENAME", scratch, key(day)});
  commands.push_back({"EXPIRE", key(day), std::to_string(kKeepSeconds)});
  pool_.borrow()->pipeline(commands);
}

}  // namespace profile_server
