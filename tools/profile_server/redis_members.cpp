#include "profile_server/redis_members.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace profile_server {

namespace {
constexpr std::int64_t kMemberBase = 999'999'999'999'999'999;  // 18 digits: any id below it fits
constexpr int kMemberWidth = 18;
}  // namespace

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

std::int64_t RankScoreOf(const std::string& text) {
  double d = std::strtod(text.c_str(), nullptr);
  return static_cast<std::int64_t>(std::llround(d));
}

}  // namespace profile_server
