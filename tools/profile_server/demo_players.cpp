/*
 * Builds a made-up player from nothing but its index. DemoPlayer asks Draw for a number per field,
 * with a different salt for each, so the fields vary independently, and Score bends such a number
 * into a believable best. No state is kept between calls, so players can be made in any order.
 */
#include "profile_server/demo_players.h"

#include <array>
#include <cstdint>
#include <string>

namespace profile_server {

namespace {

constexpr std::array<const char*, 24> kAdjectives = {
    "Brave", "Quiet", "Swift", "Lucky", "Clever", "Sunny", "Misty", "Bold",  "Calm",   "Witty", "Jolly",  "Nimble",
    "Rapid", "Happy", "Mellow", "Fuzzy", "Shiny", "Cosmic", "Dizzy", "Eager", "Gentle", "Zesty", "Plucky", "Breezy"};
constexpr std::array<const char*, 24> kAnimals = {
    "Otter", "Fox",  "Panda", "Falcon", "Badger", "Koala",   "Lynx",  "Heron", "Gecko",  "Walrus", "Marten", "Bison",
    "Owl",   "Yak",  "Puffin", "Tiger",  "Lemur",  "Dolphin", "Raven", "Moose", "Beaver", "Hare",   "Ibis",   "Orca"};

// splitmix64: a well-mixed value per (index, salt) without any shared random state.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Salts must stay below 16, or one player's draws would repeat the next one's: index 2 with salt 3
// mixes 35.
std::uint64_t Draw(int index, int salt) { return Mix(static_cast<std::uint64_t>(index) * 16 + salt); }

// Most players have modest scores and a few have high ones; some never played the mode.
int Score(int index, int salt, int best) {
  std::uint64_t r = Draw(index, salt);
  if (r % 7 == 0) return 0;
  double u = static_cast<double>((r >> 11) % 1000000) / 1000000.0;
  // Cubing u, which is below 1, pushes scores down: u = 0.5 with best 40000 gives 5010. Results
  // other than 0 run from 10 to best + 9.
  return static_cast<int>(u * u * u * best) + 10;
}

}  // namespace

Player DemoPlayer(int index) {
  Player p;
  p.openid = "demo-" + std::to_string(index);
  std::uint64_t n = Draw(index, 0);
  // Both lists have 24 words, so without the division by 31 an adjective would come with the same
  // animal every time.
  p.userName = std::string(kAdjectives[n % kAdjectives.size()]) + kAnimals[(n / 31) % kAnimals.size()] +
               std::to_string((n / 1009) % 100);
  p.coin = static_cast<int>(Draw(index, 1) % 2000);
  p.highClassic = Score(index, 2, 40000);
  p.highPlus = Score(index, 3, 30000);
  p.highBomb = Score(index, 4, 25000);
  p.highHexa = Score(index, 5, 20000);
  p.highTimer = Score(index, 6, 15000);
  p.playTimes = Draw(index, 7) % 3 == 0 ? -1 : static_cast<int>(Draw(index, 8) % 30);
  return p;
}

}  // namespace profile_server
