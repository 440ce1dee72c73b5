#pragma once
// The local profile server: matches social-login players to server ids, keeps their coin
// balance and game record, ranks them per mode and serves generated profile pictures.
// Players run it as `blockpuzzle-profile-server`; tests start it in-process on a free
// loopback port:
//
//   profile_server::Server server;           // in-memory database, 127.0.0.1, free port
//   server.start();
//   httplib::Client client(server.url());
//   ...
//   server.stop();                           // also done by the destructor
//
// The wire protocol is described in docs/profile_server.md.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace profile_server {

// The largest request body the server reads (2 MiB); larger ones answer 413.
inline constexpr std::size_t kMaxRequestBytes = 2 * 1024 * 1024;

// The only game id that /third accepts.
inline constexpr const char* kGameId = "vozod2";

// How the server keeps its connections (connections.h): no client can hold the others up.
struct ConnectionLimits {
  int workers = 16;             // requests served at once
  int perAddress = 100;         // open connections from one client address
  int total = 1000;             // open connections in all
  int keepAliveRequests = 100;  // requests on one connection before it is closed
  double idleSeconds = 5;       // a connection with nothing to read is closed after this
  double readSeconds = 5;       // the longest wait for the next bytes of a request
  double writeSeconds = 5;      // the longest wait to send a reply's bytes
  double requestSeconds = 10;   // the longest a request may take to arrive whole
  // Requests per second from one client address (a bucket of `burst` refilled at this
  // rate); more answer 429 "fail: too many requests". 0 turns the limit off (load tests).
  double requestsPerSecond = 50;
  double burst = 200;
};

struct Options {
  // "sqlite:PATH" or a bare PATH (SQLite file, created when missing; ":memory:" for tests), or
  // "postgresql://..." (then `ranks` names the Redis that keeps the ranks).
  std::string database = ":memory:";
  std::string ranks;                  // "" or "redis://HOST:PORT[/DB]"
  std::string host = "127.0.0.1";
  int port = 0;                       // 0: any free port (see Server::port())
  int demoPlayers = 0;                // make sure this many generated demo players exist
  ConnectionLimits limits;
  // Receives one line per request and one per refused request; empty: quiet.
  std::function<void(const std::string& line)> log;
  // The server's clock in seconds since 1970 (UTC), which decides the daily puzzle's day;
  // empty: the system clock. Tests set it.
  std::function<std::int64_t()> clock;
};

// One row of the players table. Scores and coins are 64-bit; the server accepts values from
// 0 to kMaxStoredValue (exact in every JSON reader).
struct Player {
  std::int64_t userId = 0;  // assigned by the server in registration order
  std::string openid;       // the social-login id, unique
  std::string userName;
  std::int64_t coin = 0;
  std::int64_t highClassic = 0;
  std::int64_t highPlus = 0;
  std::int64_t highBomb = 0;
  std::int64_t highHexa = 0;
  std::int64_t highTimer = 0;
  std::int64_t playTimes = 0;  // -1: bomb mode unlocked
  std::string credentialHash;  // hex hash of the login credential; "" for none (never the secret)
};

// The largest score or coin balance the server stores: 2^53 - 1.
inline constexpr std::int64_t kMaxStoredValue = 9'007'199'254'740'991;

class PlayerStore;

class Server {
 public:
  // Opens (or creates) the database and seeds the demo players; throws std::runtime_error
  // when the database cannot be opened.
  explicit Server(Options options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and starts serving on its own thread; returns once the port is listening.
  // False (with the reason in `error`) when the address cannot be bound or it already runs.
  bool start(std::string* error = nullptr);
  // Stops serving and waits for the serving thread; safe to call twice.
  void stop();
  bool running() const;

  int port() const;          // the bound port (0 before start)
  std::string url() const;   // "http://127.0.0.1:<port>", no trailing "/"

  // Test helpers working on the database directly (also while serving).
  // Adds a player as if registered now; `userId` is ignored and the new id returned.
  // Throws std::runtime_error when the openid is taken.
  std::int64_t addPlayer(const Player& player);
  std::optional<Player> player(std::int64_t userId) const;
  std::optional<Player> playerByOpenid(const std::string& openid) const;

 private:
  struct Listener;
  Options options_;
  std::unique_ptr<PlayerStore> store_;
  std::unique_ptr<Listener> listener_;
};

}  // namespace profile_server
