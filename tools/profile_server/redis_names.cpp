#include "profile_server/redis_names.h"

namespace profile_server {

RedisNames::RedisNames(RedisPool& pool, const std::string& keyPrefix) : pool_(pool), key_(keyPrefix + ":names") {}

void RedisNames::set(std::int64_t userId, const std::string& name) {
  pool_.borrow()->command({"HSET", key_, std::to_string(userId), name});
}

std::vector<std::optional<std::string>> RedisNames::get(const std::vector<std::int64_t>& ids) {
  std::vector<std::optional<std::string>> names;
  if (ids.empty()) return names;
  std::vector<std::string> command = {"HMGET", key_};
  for (std::int64_t id : ids) command.push_back(std::to_string(id));
  RedisReply reply = pool_.borrow()->command(command);
  names.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const bool known = i < reply.elements.size() && reply.elements[i].type == RedisReply::Type::Text;
    names.push_back(known ? std::optional(std::move(reply.elements[i].text)) : std::nullopt);
  }
  return names;
}

bool RedisNames::exists() { return pool_.borrow()->command({"EXISTS", key_}).integer > 0; }

void RedisNames::fill(const std::vector<std::pair<std::int64_t, std::string>>& names) {
  if (names.empty()) return;
  std::vector<std::vector<std::string>> commands;
  commands.reserve(names.size());
  for (const auto& [id, name] : names) commands.push_back({"HSETNX", key_, std::to_string(id), name});
  pool_.borrow()->pipeline(commands);
}

}  // namespace profile_server
