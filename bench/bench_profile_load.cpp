// A bounded load generator for the profile server on 127.0.0.1, against a store of many
// players: seeding time, the own-rank leaderboard request's latency across all ranks, the
// throughput of many clients, deep pages, and latency while idle connections are held open.
// Each figure is printed beside the same measurement against a bare httplib server that
// answers a canned leaderboard reply of the same size (the yardstick: HTTP and JSON transport
// without storage). See docs/performance.md for the commands and figures.
//
//   bench_profile_load [--engine sqlite|postgres-redis] [--players 1000000] [--clients 32]
//                      [--seconds 5] [--samples 2000] [--idle 60]
//
// postgres-redis reads BLOCKPUZZLE_TEST_POSTGRES_URL and BLOCKPUZZLE_TEST_REDIS_URL (run it
// through tools/services.sh) and seeds a database of its own there.

#include <CLI/CLI.hpp>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "profile_server/pg_db.h"
#include "profile_server/profile_server.h"
#include "profile_server/redis_db.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDeepestSkip = 10'000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Latencies {
  std::vector<double> ms;
  double percentile(double p) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    size_t i = std::min(ms.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(ms.size())));
    return ms[i];
  }
  double max() { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// The leaderboard path of a player, as the game asks it.
std::string RankPath(std::int64_t userId, int mode, int skip = 0) {
  return "/rank/b2rank?user_id=" + std::to_string(userId) + "&skip=" + std::to_string(skip) +
         "&limit=100&mode=" + std::to_string(mode);
}

bool Ok(const httplib::Result& r) { return r && r->status == 200 && r->body.find("\"success\"") != std::string::npos; }

// Players whose own places cover the whole board: ids spread evenly over 1..players.
std::vector<std::int64_t> SpreadIds(std::int64_t players, int count, std::uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<std::int64_t> ids;
  for (int i = 0; i < count; ++i) ids.push_back(1 + static_cast<std::int64_t>(random() % players));
  return ids;
}

// One client on a kept-alive connection asking for each id in turn (modes in turn).
Latencies OneClient(const std::string& url, const std::vector<std::int64_t>& ids, int skip = 0) {
  httplib::Client client(url);
  client.set_keep_alive(true);
  Latencies l;
  for (size_t i = 0; i < ids.size(); ++i) {
    auto start = Clock::now();
    auto r = client.Get(RankPath(ids[i], 1 + static_cast<int>(i % 4), skip));
    l.ms.push_back(Ms(Clock::now() - start));
    if (!Ok(r)) {
      std::fprintf(stderr, "bad reply for %s\n", RankPath(ids[i], 1).c_str());
      std::exit(1);
    }
  }
  return l;
}

// `clients` threads, each on its own kept-alive connection, for `seconds`: requests per second.
double Throughput(const std::string& url, std::int64_t players, int clients, double seconds) {
  std::atomic<long> done = 0, failed = 0;
  auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  auto start = Clock::now();
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      httplib::Client client(url);
      client.set_keep_alive(true);
      std::mt19937_64 random(c);
      while (Clock::now() < end) {
        auto r = client.Get(RankPath(1 + static_cast<std::int64_t>(random() % players), 1 + c % 4));
        (Ok(r) ? done : failed)++;
      }
    });
  for (auto& t : threads) t.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  if (failed > 0) std::printf("  (%ld requests failed)\n", failed.load());
  return static_cast<double>(done) / elapsed;
}

// Opens `count` TCP connections that send nothing, as stalled clients do.
std::vector<int> HoldIdle(int port, int count) {
  std::vector<int> sockets;
  for (int i = 0; i < count; ++i) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
      sockets.push_back(s);
    else
      close(s);
  }
  return sockets;
}

int PortOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

struct Target {
  std::string name;
  std::string url;
};

void Report(const char* what, double ours, double bare, const char* unit) {
  std::printf("  %-46s %10.2f %-5s bare %8.2f %-5s ratio %6.2f\n", what, ours, unit, bare, unit,
              bare > 0 ? ours / bare : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string engine = "sqlite";
  int players = 1'000'000, clients = 32, samples = 2000, idle = 60;
  double seconds = 5;
  CLI::App cli{"Load generator for the profile server"};
  cli.add_option("--engine", engine, "sqlite or postgres-redis")->check(CLI::IsMember({"sqlite", "postgres-redis"}));
  cli.add_option("--players", players, "stored players")->check(CLI::Range(1000, 2'000'000));
  cli.add_option("--clients", clients, "concurrent clients for the throughput")->check(CLI::Range(1, 256));
  cli.add_option("--seconds", seconds, "length of the throughput run")->check(CLI::Range(1.0, 60.0));
  cli.add_option("--samples", samples, "own-rank requests timed one by one")->check(CLI::Range(100, 100000));
  cli.add_option("--idle", idle, "idle connections held open")->check(CLI::Range(0, 1000));
  CLI11_PARSE(cli, argc, argv);

  profile_server::Options options;
  std::filesystem::path dir;
  std::string adminUrl, pgDatabase;
  if (engine == "sqlite") {
    dir = std::filesystem::temp_directory_path() / ("bp-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    options.database = "sqlite:" + (dir / "players.sqlite").string();
  } else {
    const char* pg = std::getenv("BLOCKPUZZLE_TEST_POSTGRES_URL");
    const char* redis = std::getenv("BLOCKPUZZLE_TEST_REDIS_URL");
    if (!pg || !redis) {
      std::fprintf(stderr, "postgres-redis needs BLOCKPUZZLE_TEST_POSTGRES_URL and BLOCKPUZZLE_TEST_REDIS_URL "
                           "(run through tools/services.sh)\n");
      return 2;
    }
    adminUrl = pg;
    pgDatabase = "bp_load_" + std::to_string(getpid());
    profile_server::PgConnection(adminUrl).exec("CREATE DATABASE " + pgDatabase);
    options.database = adminUrl.substr(0, adminUrl.rfind('/') + 1) + pgDatabase;
    options.ranks = redis;
  }
  options.demoPlayers = players;
  // One address sends everything here: no per-address rate limit (the caps stay).
  options.limits.requestsPerSecond = 0;

  std::printf("engine %s, %d players, %u cores\n", engine.c_str(), players, std::thread::hardware_concurrency());
  auto seedStart = Clock::now();
  auto server = std::make_unique<profile_server::Server>(options);
  std::printf("  %-46s %10.2f s\n", "seeding the players (and opening the store)", Ms(Clock::now() - seedStart) / 1000);
  if (!server->start()) return 1;
  // Reopening a seeded store: what a restart costs (SQLite loads its rank order, PostgreSQL
  // finds the Redis sets in place).
  server.reset();
  auto reopenStart = Clock::now();
  options.demoPlayers = 0;
  server = std::make_unique<profile_server::Server>(options);
  std::printf("  %-46s %10.2f s\n", "opening the seeded store again", Ms(Clock::now() - reopenStart) / 1000);
  if (!server->start()) return 1;

  // The yardstick: the same reply size from memory.
  std::string canned;
  {
    httplib::Client c(server->url());
    canned = c.Get(RankPath(players / 2, 1))->body;
  }
  httplib::Server bare;
  bare.set_tcp_nodelay(true);
  bare.Get("/rank/b2rank", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(canned, "application/json");
  });
  int barePort = bare.bind_to_any_port("127.0.0.1");
  std::thread bareThread([&] { bare.listen_after_bind(); });
  while (!bare.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string bareUrl = "http://127.0.0.1:" + std::to_string(barePort);

  std::vector<std::int64_t> ids = SpreadIds(players, samples, 1);
  OneClient(server->url(), SpreadIds(players, 200, 2));  // warm-up
  OneClient(bareUrl, SpreadIds(players, 200, 2));
  Latencies own = OneClient(server->url(), ids), ownBare = OneClient(bareUrl, ids);
  Report("own-rank request p50", own.percentile(50), ownBare.percentile(50), "ms");
  Report("own-rank request p99", own.percentile(99), ownBare.percentile(99), "ms");
  Report("own-rank request max", own.max(), ownBare.max(), "ms");
  // The last and the first registered player: the ends of the board in every mode.
  Latencies ends = OneClient(server->url(), {1, players, 1, players, 1, players, 1, players});
  Report("own-rank request, first and last player, max", ends.max(), ownBare.max(), "ms");
  std::vector<std::int64_t> deepIds(200, players / 3);
  // The deepest page the server serves (its cap on skip), with the player's own place.
  Latencies deep = OneClient(server->url(), deepIds, kDeepestSkip),
            deepBare = OneClient(bareUrl, deepIds, kDeepestSkip);
  Report("deepest page (skip 10000) p99", deep.percentile(99), deepBare.percentile(99), "ms");

  double rate = Throughput(server->url(), players, clients, seconds);
  double bareRate = Throughput(bareUrl, players, clients, seconds);
  std::printf("  %-46s %10.0f /s    bare %8.0f /s    ratio %6.2f  (%d clients)\n", "leaderboard requests", rate,
              bareRate, rate / bareRate, clients);

  std::vector<int> held = HoldIdle(PortOf(server->url()), idle);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Latencies whileIdle = OneClient(server->url(), SpreadIds(players, 300, 3));
  std::printf("  %-46s %10.2f ms   (%zu idle connections held; p99 %.2f ms)\n", "request while idle held, max",
              whileIdle.max(), held.size(), whileIdle.percentile(99));
  for (int s : held) close(s);

  server->stop();
  bare.stop();
  bareThread.join();
  server.reset();
  if (!dir.empty()) std::filesystem::remove_all(dir);
  if (!pgDatabase.empty()) {
    profile_server::PgConnection(adminUrl).exec("DROP DATABASE " + pgDatabase + " WITH (FORCE)");
    profile_server::RedisConnection redis(profile_server::ParseRedisUrl(options.ranks));
    for (const char* mode : {"classic", "plus", "bomb", "timer"})
      redis.command({"DEL", "blockpuzzle:" + pgDatabase + ":rank:" + mode});
    redis.command({"DEL", "blockpuzzle:" + pgDatabase + ":names"});
    redis.command({"DEL", "blockpuzzle:" + pgDatabase + ":names:version"});
  }
  return 0;
}
