/*
 * Carries each accepted socket from the HTTP server through admission, waiting, serving and
 * closing. A Connection has one owner at a time: the parked_ map while it waits, or the thread
 * that took it out. A worker woken by epoll moves it out, serves its requests through a
 * ConnectionStream, then parks or closes it. The counts, parked_ and serving_ are shared under
 * mutex_, which close() takes itself, so callers must release it first.
 */
#include "profile_server/connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace profile_server {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadChunk = 16 * 1024;

// Fractions of a second count: 0.25 becomes 250 ms, and anything below a millisecond is cut off.
std::chrono::milliseconds Millis(double seconds) { return std::chrono::milliseconds(static_cast<long>(seconds * 1000)); }

// "127.0.0.1" (or an IPv6 text) and the port of a socket's peer or own end.
void AddressOf(socket_t sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t length = sizeof addr;
  int rc = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &length)
                : getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length);
  ip.clear();
  port = 0;
  // On failure the address stays empty, so admit() counts all such sockets together under the
  // empty text.
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  ip = text;
}

// Waits until the socket can be read (or written) for at most `wait`; true when it can.
bool WaitFor(socket_t sock, short events, std::chrono::milliseconds wait) {
  pollfd p{sock, events, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, static_cast<int>(std::max<long>(0, wait.count())));
  } while (rc < 0 && errno == EINTR);
  // A hang-up or socket error also makes poll return above 0; the recv or send that follows then
  // reports it.
  return rc > 0;
}

void CloseSocket(socket_t sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

}  // namespace

// --- the stream ---

ConnectionStream::ConnectionStream(Connection& connection, const ConnectionLimits& limits)
    : connection_(connection), limits_(limits), deadline_(Clock::now() + Millis(limits.requestSeconds)) {}

bool ConnectionStream::is_readable() const {
  // Buffered bytes have already left the socket, so poll could not see them; they stay readable
  // even past the deadline.
  if (connection_.taken < connection_.buffer.size()) return true;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  // The shorter limit wins: with 3 s left of the request and a read timeout of 5 s, this waits 3 s
  // at most.
  return left.count() > 0 && WaitFor(connection_.sock, POLLIN, std::min(left, Millis(limits_.readSeconds)));
}

bool ConnectionStream::is_writable() const { return WaitFor(connection_.sock, POLLOUT, Millis(limits_.writeSeconds)); }

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  Connection& c = connection_;
  if (c.taken >= c.buffer.size()) {
    if (!is_readable()) return -1;
    // Refilled only once every buffered byte is taken, so overwriting loses nothing.
    c.buffer.resize(kReadChunk);
    c.taken = 0;
    ssize_t n;
    do {
      n = ::recv(c.sock, c.buffer.data(), c.buffer.size(), 0);
    } while (n < 0 && errno == EINTR);
    // Shrunk to what arrived; after an end of stream (0) or an error (-1) the buffer is empty, and
    // no stale bytes pass for input.
    c.buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n <= 0) return n;
  }
  size_t count = std::min(size, c.buffer.size() - c.taken);
  std::copy_n(c.buffer.data() + c.taken, count, ptr);
  c.taken += count;
  return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  ssize_t n;
  do {
    // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by
    // default ends the process. Fewer than `size` bytes may go out; the caller gets the count.
    n = ::send(connection_.sock, ptr, size, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  AddressOf(connection_.sock, true, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  AddressOf(connection_.sock, false, ip, port);
}

// --- the hub ---

namespace {

constexpr std::uint64_t kStopKey = 0;
// How often the sweeper looks for connections idle for too long.
constexpr auto kSweepEvery = std::chrono::milliseconds(100);

}  // namespace

ConnectionHub::ConnectionHub(ConnectionLimits limits, ServeOne serve)
    : limits_(limits),
      serve_(std::move(serve)),
      epollFd_(epoll_create1(EPOLL_CLOEXEC)),
      stopFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (epollFd_ < 0 || stopFd_ < 0) throw std::runtime_error("cannot set up the connection hub's epoll set");
  epoll_event stop{};
  stop.events = EPOLLIN;  // level-triggered and never read: it stays readable for every worker
  stop.data.u64 = kStopKey;
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, stopFd_, &stop);
  sweeper_ = std::thread([this] { sweep(); });
  // A limit of 0 or less still gives one worker.
  for (int i = 0; i < std::max(1, limits_.workers); ++i) workers_.emplace_back([this] { work(); });
}

ConnectionHub::~ConnectionHub() {
  stop();
  if (stopFd_ >= 0) ::close(stopFd_);
  if (epollFd_ >= 0) ::close(epollFd_);
}

int ConnectionHub::open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

void ConnectionHub::admit(socket_t sock) {
  auto c = std::make_unique<Connection>();
  c->sock = sock;
  int port = 0;
  AddressOf(sock, true, c->address, port);
  {
    std::lock_guard lock(mutex_);
    int& fromHere = perAddress_[c->address];
    if (stopping_ || open_ >= limits_.total || fromHere >= limits_.perAddress) {
      // The lookup above created an entry at 0 for a new address; a refusal removes it, or the map
      // would grow with each address turned away.
      if (fromHere == 0) perAddress_.erase(c->address);
      CloseSocket(sock);
      return;
    }
    // Counted before parking, because park() may fail into close(), which takes the counts down
    // again.
    ++fromHere;
    ++open_;
    c->key = nextKey_++;
  }
  park(std::move(c));
}

void ConnectionHub::park(std::unique_ptr<Connection> c) {
  c->idleSince = Clock::now();
  std::unique_lock lock(mutex_);
  if (stopping_) {
    lock.unlock();
    return close(std::move(c));
  }
  // One shot: the first worker woken takes the connection, and it is armed again here when
  // it comes back. Armed under the lock, so the sweeper cannot close it in between.
  epoll_event ready{};
  ready.events = EPOLLIN | EPOLLONESHOT;
  ready.data.u64 = c->key;
  // A served connection stays registered but disarmed, so its return must modify the entry; adding
  // it again would fail.
  const int op = c->inEpoll ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
  if (epoll_ctl(epollFd_, op, c->sock, &ready) != 0) {
    lock.unlock();
    return close(std::move(c));
  }
  c->inEpoll = true;
  const std::uint64_t key = c->key;
  // An event may fire as soon as the socket is armed, but the woken worker needs mutex_ for its
  // lookup and so finds this entry.
  parked_.emplace(key, std::move(c));
}

void ConnectionHub::close(std::unique_ptr<Connection> c) {
  // Leaves the epoll set before the descriptor is closed, since its number may be reused at once
  // by a new socket.
  if (c->inEpoll) epoll_ctl(epollFd_, EPOLL_CTL_DEL, c->sock, nullptr);
  CloseSocket(c->sock);
  std::lock_guard lock(mutex_);
  --open_;
  if (--perAddress_[c->address] <= 0) perAddress_.erase(c->address);
}

void ConnectionHub::sweep() {
  std::unique_lock lock(mutex_);
  while (!stopped_.wait_for(lock, kSweepEvery, [this] { return stopping_; })) {
    const auto now = Clock::now();
    std::vector<std::unique_ptr<Connection>> expired;
    for (auto it = parked_.begin(); it != parked_.end();) {
      // Looked at about every 100 ms, so an idle time of 5 s closes a connection after roughly 5
      // to 5.1 s.
      if (now - it->second->idleSince >= Millis(limits_.idleSeconds)) {
        expired.push_back(std::move(it->second));
        it = parked_.erase(it);
      } else {
        ++it;
      }
    }
    // Expired connections are already out of parked_, so no worker can take them while the lock is
    // released for close().
    lock.unlock();
    for (auto& c : expired) close(std::move(c));
    lock.lock();
  }
}

void ConnectionHub::work() {
  for (;;) {
    epoll_event event{};
    // Waits without a timeout; stopFd_ is what wakes an idle worker at the end, and the stopping_
    // check below then returns.
    int n = epoll_wait(epollFd_, &event, 1, -1);
    if (n < 0 && errno != EINTR) return;
    if (n <= 0) continue;
    std::unique_ptr<Connection> c;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // Gone when the sweeper closed it while its bytes arrived.
      auto it = parked_.find(event.data.u64);
      if (it == parked_.end()) continue;
      c = std::move(it->second);
      parked_.erase(it);
      // Listed under the same lock as the stopping_ check: either stop() finds this socket and
      // shuts it down, or the worker has already seen stopping_.
      serving_.push_back(c->sock);
    }
    bool keep = false;
    do {
      ++c->requests;
      // With a cap of 3, the third request is served with `last` true, and the second comparison
      // ends the connection whatever serve_ returns.
      keep = serve_(*c, c->requests >= limits_.keepAliveRequests) && c->requests < limits_.keepAliveRequests;
      // Bytes read ahead (a pipelined request) are served at once: epoll would not report them.
    } while (keep && c->taken < c->buffer.size());
    {
      std::lock_guard lock(mutex_);
      // Removed before the socket can be closed, so stop() never shuts down a reused descriptor
      // number.
      std::erase(serving_, c->sock);
    }
    if (keep)
      park(std::move(c));
    else
      close(std::move(c));
  }
}

void ConnectionHub::stop() {
  {
    std::lock_guard lock(mutex_);
    // A later call, such as the destructor's after an explicit stop(), finds the workers gone and
    // has nothing to do.
    if (stopping_ && workers_.empty()) return;
    stopping_ = true;
    // A request that is still arriving (or a reply still going out) ends at once.
    for (socket_t sock : serving_) ::shutdown(sock, SHUT_RDWR);
  }
  stopped_.notify_all();
  std::uint64_t one = 1;
  // Written after stopping_ is set, so a worker woken by it sees the flag and ends.
  [[maybe_unused]] auto n = ::write(stopFd_, &one, sizeof one);
  if (sweeper_.joinable()) sweeper_.join();
  for (auto& w : workers_)
    if (w.joinable()) w.join();
  workers_.clear();
  std::vector<std::unique_ptr<Connection>> left;
  {
    std::lock_guard lock(mutex_);
    // The threads are joined and park() refuses while stopping_, so nothing can join parked_ after
    // this.
    for (auto& [key, c] : parked_) left.push_back(std::move(c));
    parked_.clear();
  }
  for (auto& c : left) close(std::move(c));
}

// --- the server ---

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits)
    : hub_(limits, [this](Connection& c, bool last) {
        // A new stream for each request starts a new deadline, while bytes read ahead stay in the
        // Connection for the next one.
        ConnectionStream stream(c, hub_.limits());
        bool closed = false;
        bool ok = process_request(stream, last, closed, nullptr);
        return ok && !closed;
      }) {
  // Handing a connection over takes no time: two threads accept for the hub.
  new_task_queue = [] { return new httplib::ThreadPool(2); };
}

// Joins the workers while the server they call into is still whole.
GuardedHttpServer::~GuardedHttpServer() { hub_.stop(); }

// Returns without serving anything; the hub owns the socket from here and closes it, even when it
// refuses it.
bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  hub_.admit(sock);
  return true;
}

}  // namespace profile_server
