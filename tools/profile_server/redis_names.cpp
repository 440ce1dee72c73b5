/*
 * Keeps a hash of names and a version counter beside it, borrowing a pooled connection for each
 * round trip. set() changes both in one transaction, while fill() adds only missing names and
 * leaves the version alone. versionCommand() and nameCommand() send nothing themselves: the caller
 * puts them in its own pipeline, and Version() reads the reply to the first.
 */
#include "profile_server/redis_names.h"

#include <charconv>
#include <random>

namespace profile_server {

namespace {

// A start for the names version, far from any count a Redis that lost it could reach again.
std::string RandomStart() {
  // Two 32-bit draws make 64 bits and the shift leaves 62, so the start is not negative and INCR
  // has room below Redis's signed 64-bit limit.
  std::random_device random;
  const std::uint64_t high = random(), low = random();
  return std::to_string(static_cast<std::int64_t>(((high << 32) | low) >> 2));
}

}  // namespace

RedisNames::RedisNames(RedisPool& pool, const std::string& keyPrefix)
    : pool_(pool), key_(keyPrefix + ":names"), versionKey_(keyPrefix + ":names:version") {}

// SET with NX has to come before INCR, which would start a missing version at 1.
void RedisNames::set(std::int64_t userId, const std::string& name) {
  // The name and the new version become visible together (MULTI ... EXEC).
  pool_.borrow()->pipeline({{"MULTI"},
                            {"HSET", key_, std::to_string(userId), name},
                            {"SET", versionKey_, RandomStart(), "NX"},
                            {"INCR", versionKey_},
                            {"EXEC"}});
}

std::vector<std::string> RedisNames::versionCommand() const { return {"GET", versionKey_}; }

std::optional<std::int64_t> RedisNames::Version(const RedisReply& reply) {
  // GET answers nil for a missing key, which ends here as "no version".
  if (reply.type != RedisReply::Type::Text) return std::nullopt;
  std::int64_t version = 0;
  auto [end, ec] = std::from_chars(reply.text.data(), reply.text.data() + reply.text.size(), version);
  if (ec != std::errc() || end != reply.text.data() + reply.text.size()) return std::nullopt;
  return version;
}

std::vector<std::string> RedisNames::nameCommand(std::int64_t userId) const {
  return {"HGET", key_, std::to_string(userId)};
}

// When several servers do this at once, NX keeps the start of the first.
void RedisNames::startVersion() { pool_.borrow()->command({"SET", versionKey_, RandomStart(), "NX"}); }

std::vector<std::optional<std::string>> RedisNames::get(const std::vector<std::int64_t>& ids) {
  std::vector<std::optional<std::string>> names;
  // HMGET without a field is an error in Redis.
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
