#include "profile_server/redis_ranks.h"

#include <charconv>
#include <cmath>
#include <random>
#include <stdexcept>

#include "profile_server/player_store.h"
#include "profile_server/redis_members.h"

namespace profile_server {

namespace {

constexpr int kPairsPerCommand = 1000;

constexpr std::array<const char*, kRankModeCount> kModeNames = {"classic", "plus", "bomb", "timer"};

std::string ScratchSuffix() {
  std::random_device random;
  return ":rebuild:" + std::to_string(random()) + std::to_string(random());
}

}  // namespace

RedisRanks::RedisRanks(const std::string& url, const std::string& keyPrefix, int connections)
    : prefix_(keyPrefix), pool_(ParseRedisUrl(url), connections) {}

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
  RedisReply reply = pool_.borrow()->command(
      {"ZREVRANGE", key(mode), std::to_string(skip), std::to_string(skip + limit - 1), "WITHSCORES"});
  std::vector<RankedId> out;
  for (size_t i = 0; i + 1 < reply.elements.size(); i += 2)
    out.push_back({RankMemberUserId(reply.elements[i].text), RankScoreOf(reply.elements[i + 1].text)});
  return out;
}

std::optional<std::int64_t> RedisRanks::place(RankMode mode, std::int64_t userId) {
  RedisReply reply = pool_.borrow()->command({"ZREVRANK", key(mode), RankMember(userId)});
  if (reply.type != RedisReply::Type::Integer) return std::nullopt;
  return reply.integer + 1;
}

bool RedisRanks::exists(RankMode mode) {
  return pool_.borrow()->command({"EXISTS", key(mode)}).integer > 0;
}

void RedisRanks::rebuild(RankMode mode, const std::function<std::vector<RankedId>()>& next) {
  const std::string scratch = key(mode) + ScratchSuffix();
  auto redis = pool_.borrow();
  redis->command({"DEL", scratch});
  bool any = false;
  try {
    for (std::vector<RankedId> page = next(); !page.empty(); page = next()) {
      std::vector<std::vector<std::string>> commands;
      for (size_t i = 0; i < page.size(); i += kPairsPerCommand) {
        std::vector<std::string> zadd = {"ZADD", scratch};
        for (size_t j = i; j < page.size() && j < i + kPairsPerCommand; ++j) {
          zadd.push_back(std::to_string(page[j].score));
          zadd.push_back(RankMember(page[j].userId));
        }
        commands.push_back(std::move(zadd));
      }
      redis->pipeline(commands);
      any = true;
    }
  } catch (...) {
    try {
      redis->command({"DEL", scratch});
    } catch (...) {
    }
    throw;
  }
  if (any) redis->command({"RENAME", scratch, key(mode)});
}

}  // namespace profile_server
