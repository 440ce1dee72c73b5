// The leaderboard request as the game sends it: GET /rank/b2rank over loopback against the
// profile server with 2,000 players, for a logged-in player (page plus own place). Goal:
// under 50 ms per request.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "profile_server/profile_server.h"

namespace {

constexpr int kPlayers = 2000;

// One server for every benchmark of the run.
profile_server::Server& SharedServer() {
  static std::unique_ptr<profile_server::Server> server = [] {
    profile_server::Options options;
    options.demoPlayers = kPlayers;
    // One address sends every request here: no per-address rate limit (it would answer 429
    // after the first burst); the other connection limits stand.
    options.limits.requestsPerSecond = 0;
    auto s = std::make_unique<profile_server::Server>(options);
    if (!s->start()) std::abort();
    return s;
  }();
  return *server;
}

// The requests of a demo player somewhere in the middle of the rankings, modes 1 to 4.
std::array<std::string, 4> Paths() {
  std::int64_t id = SharedServer().playerByOpenid("demo-1234")->userId;
  std::array<std::string, 4> paths;
  for (int mode = 1; mode <= 4; ++mode)
    paths[mode - 1] = "/rank/b2rank?user_id=" + std::to_string(id) + "&skip=0&limit=100&mode=" + std::to_string(mode);
  return paths;
}

bool Answered(benchmark::State& state, const httplib::Result& r) {
  bool ok = r && r->status == 200 && r->body.rfind(R"({"head":{"msg":"success"},"data":[)", 0) == 0;
  if (!ok) state.SkipWithError("bad leaderboard reply");
  return ok;
}

// One client that keeps its connection open between requests.
void BM_RankRequest(benchmark::State& state) {
  httplib::Client client(SharedServer().url());
  client.set_keep_alive(true);
  auto paths = Paths();
  size_t n = 0;
  for (auto _ : state) {
    auto r = client.Get(paths[n++ % paths.size()].c_str());
    if (!Answered(state, r)) break;
  }
}
BENCHMARK(BM_RankRequest)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A new connection for every request, as a game that opens the panel once in a while.
void BM_RankRequestNewConnection(benchmark::State& state) {
  auto paths = Paths();
  size_t n = 0;
  for (auto _ : state) {
    httplib::Client client(SharedServer().url());
    auto r = client.Get(paths[n++ % paths.size()].c_str());
    if (!Answered(state, r)) break;
  }
}
BENCHMARK(BM_RankRequestNewConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
