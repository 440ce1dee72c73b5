#pragma once
// The server's connections, kept so that no client can hold the others up. cpp-httplib gives
// every connection a worker for as long as it stays open, so sixty idle connections would
// take every worker; here the HTTP server hands each accepted connection to a ConnectionHub
// instead, which
//   - refuses a connection beyond the cap per client address, or beyond the total cap;
//   - parks connections that have nothing to read in an epoll set, so an idle or kept-alive
//     connection costs a file descriptor and no worker; one sweeping thread closes those
//     idle for longer than the idle time;
//   - serves a request on one of a fixed number of workers once its first bytes are there:
//     the workers wait on the epoll set themselves, so the kernel wakes one of them straight
//     away (no hand-over between threads on the way); with read and write timeouts and a
//     deadline for the whole request, so a client that sends slowly holds one worker for
//     that long at most;
//   - closes a connection after its cap of kept-alive requests.
// The request-rate limit per address is a separate check (RateLimiter, rate_limit.h).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <httplib.h>

#include "profile_server/profile_server.h"

namespace profile_server {

// One open connection: its socket, its peer, and what it has read ahead.
struct Connection {
  socket_t sock;
  std::uint64_t key = 0;  // names it in the epoll set; never reused
  bool inEpoll = false;   // added to the epoll set (armed or not)
  std::string address;
  int requests = 0;
  std::chrono::steady_clock::time_point idleSince;
  std::string buffer;  // bytes read and not yet taken by the request reader
  size_t taken = 0;
};

class ConnectionHub {
 public:
  // `serve` answers one request on the connection; it returns false when the connection is
  // to close (an error, the client asked, or `last` was true).
  using ServeOne = std::function<bool(Connection& connection, bool last)>;
  ConnectionHub(ConnectionLimits limits, ServeOne serve);
  ~ConnectionHub();  // stop()
  ConnectionHub(const ConnectionHub&) = delete;
  ConnectionHub& operator=(const ConnectionHub&) = delete;

  // Takes over an accepted socket: closes it at once when a cap is reached.
  void admit(socket_t sock);
  // Closes every connection and ends the threads; safe to call twice.
  void stop();

  const ConnectionLimits& limits() const { return limits_; }
  // Connections open now (parked or being served).
  int open() const;

 private:
  void sweep();
  void work();
  void park(std::unique_ptr<Connection> connection);
  void close(std::unique_ptr<Connection> connection);

  ConnectionLimits limits_;
  ServeOne serve_;
  int epollFd_ = -1;
  int stopFd_ = -1;  // an eventfd in the epoll set, readable once stopping: wakes every worker
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::uint64_t nextKey_ = 1;  // 0 is stopFd_'s
  std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> parked_;  // by key
  std::vector<socket_t> serving_;  // being served now; stop() shuts them down
  std::map<std::string, int> perAddress_;
  int open_ = 0;
  std::thread sweeper_;
  std::vector<std::thread> workers_;
};

// A cpp-httplib stream over a hub's connection: reads through the connection's buffer (the
// request reader takes one byte at a time), with the hub's timeouts and request deadline.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(Connection& connection, const ConnectionLimits& limits);
  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return connection_.sock; }

 private:
  Connection& connection_;
  const ConnectionLimits& limits_;
  std::chrono::steady_clock::time_point deadline_;
};

// The HTTP server whose accepted connections go to a ConnectionHub.
class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(ConnectionLimits limits);
  ~GuardedHttpServer() override;
  ConnectionHub& hub() { return hub_; }

 private:
  bool process_and_close_socket(socket_t sock) override;
  ConnectionHub hub_;
};

}  // namespace profile_server
