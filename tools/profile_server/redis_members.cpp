/*
 * Writes and reads the members, scores and ZADD commands of the ranked sets; RankMemberUserId()
 * undoes RankMember().
 */
#include "profile_server/redis_members.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace profile_server {

namespace {
constexpr std::int64_t kMemberBase = 999'999'999'999'999'999;  // 18 digits: any id below it fits
constexpr int kMemberWidth = 18;
constexpr size_t kPairsPerCommand = 1000;
}  // namespace

// Player 42 becomes 999999999999999957. Zeros in front keep the width, since Redis compares
// members byte by byte. Needs an id from 0 to kMemberBase.
std::string RankMember(std::int64_t userId) {
  std::string digits = std::to_string(kMemberBase - userId);
  return std::string(kMemberWidth - digits.size(), '0') + digits;
}

std::int64_t RankMemberUserId(const std::string& member) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(member.data(), member.data() + member.size(), n);
  if (ec != std::errc() || end != member.data() + member.size()) throw std::runtime_error("Redis: odd member " + member);
  return kMemberBase - n;
}

// Read as a double because the text may have an exponent, where an integer parse would stop:
// "1.5e+3" gives 1500.
std::int64_t RankScoreOf(const std::string& text) {
  double d = std::strtod(text.c_str(), nullptr);
  return static_cast<std::int64_t>(std::llround(d));
}

std::string ScratchKeyFor(const std::string& key) {
  std::random_device random;
  return key + ":rebuild:" + std::to_string(random()) + std::to_string(random());
}

// 2500 entries give three commands of 1000, 1000 and 500 pairs; no entries give no command.
std::vector<std::vector<std::string>> ZaddCommands(const std::string& key, const std::vector<RankedId>& entries) {
  std::vector<std::vector<std::string>> commands;
  for (size_t i = 0; i < entries.size(); i += kPairsPerCommand) {
    std::vector<std::string> zadd = {"ZADD", key};
    for (size_t j = i; j < entries.size() && j < i + kPairsPerCommand; ++j) {
      zadd.push_back(std::to_string(entries[j].score));
      zadd.push_back(RankMember(entries[j].userId));
    }
    commands.push_back(std::move(zadd));
  }
  return commands;
}

}  // namespace profile_server
